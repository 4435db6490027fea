// rpn-eval: evaluates a postfix expression, asking for the value of each operand as it is met.
#include <console>

using namespace console;

Integer top = -1;
const Integer size = 20;
Array<Integer, 20> stack;

void push(Integer x)
{
    if (top == size - 1) {
        print("\nThe Stack is Full \n");
        return;
    }
    top = top + 1;
    stack[top] = x;
}

// An empty stack reports itself and gives 0, which the operator then uses.
Integer pop()
{
    if (top == -1) {
        print("\n\nThe Stack is Empty\n\n");
        return 0;
    }
    Integer y = stack[top];
    top = top - 1;
    return y;
}

Integer isoper(char y)
{
    return y == '+' || y == '-' || y == '*' || y == '/' || y == '^' || y == '%' ? 1 : 0;
}

int main()
{
    Text<20> p;
    Integer n, i, a, x1, x2;
    bool a_read = false;

    i = 0;
    print("Enter the postfix expression\n:");
    read("%s", p);
    n = strlen(p);
    print("%d", n);
    p[n] = ')';

    while (p[i] != ')') {
        if (isoper(p[i]) == 0) {
            print("\nEnter the Value of %c\n", p[i]);
            // A value that cannot be read leaves the last one read in a, and that is pushed;
            // only the very first operand has nothing to fall back on.
            Scan s = scan("%d", a);
            if (!s && !a_read) fail(s);
            a_read = true;
            push(a);
        } else {
            x1 = pop();
            x2 = pop();
            switch (p[i]) {
            case '+': push(x2 + x1); break;
            case '-': push(x2 - x1); break;
            case '*': push(x2 * x1); break;
            case '/': push(x2 / x1); break;
            case '%': push(x2 % x1); break;
            case '^': push(Integer(pow(x2, x1))); break;
            }
        }
        i = i + 1;
    }

    if (top == -1) {
        print("\n\nThe Stack is Empty\n\n");
    } else {
        print("\n\nThe Final Answer is %d\n\n", stack[top]);
    }
}
