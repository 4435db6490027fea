// complex-calc: adds, subtracts, multiplies or divides two complex numbers x+iy and a+ib.
#include <console>

using namespace console;

int main()
{
    char oper; // the operator symbol typed by the user
    Real x, y, a, b, r, i;

    print("Enter an Operator symbol ( + , - , * , / )\n:");
    read("%c", oper);
    print("\nEnter x,y & a,b values as in (x+iy) & (a+ib)\n:");
    // The numbers are asked for whatever the operator; they matter only to a known one.
    Scan s = scan("%f%f%f%f", x, y, a, b);
    bool known = oper == '+' || oper == '-' || oper == '*' || oper == '/';
    if (known && !s) fail(s);

    switch (oper) {
    case '+':
        r = x + a;
        i = y + b;
        print("\nThe Sum is %f + i%f\n", r, i);
        break;
    case '-':
        r = x - a;
        i = y - b;
        print("\nThe Difference is %f + i%f\n", r, i);
        break;
    case '*':
        r = x * a - y * b;
        i = x * b + y * a;
        print("\nThe product is %f + i%f\n", r, i);
        break;
    case '/':
        // Unscaled: a divisor of 0 + 0i makes the real part 0 / 0, the Domain fault.
        r = (x * a + y * b) / (a * a + b * b);
        i = (y * a - x * b) / (a * a + b * b);
        print("The Division is %f + i%f\n", r, i);
        break;
    default: print("\nEnter only mentioned operators\n"); break;
    }
}
