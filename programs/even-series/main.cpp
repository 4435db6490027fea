// even-series: sums the first ten terms of 1 + x^2/2! + x^4/4! + ... for a whole number x.
#include <console>

using namespace console;

int main()
{
    Real sum = 0.0, den = 1.0, num = 1.0;
    Integer x, i;

    print("Enter value of x\n");
    read("%d", x);

    // Each term's numerator and denominator grow from the last one's, and each is rounded to a
    // Real as it is stored. The tenth pass still forms x^20, which overflows from |x| = 85 on.
    for (i = 1; i <= 10; i = i + 1) {
        sum = num / den + sum;
        num = (num * x) * x;
        den = ((2 * i) * den) * (2 * i - 1);
    }

    print("\nSum of the series 1+x2/2!+x4/4!+.......upto 10 terms is %f\n\n", sum);
}
