// simpson-area: tabulates 1/(1 + x*x) between two limits and integrates it by Simpson's rule.
#include <console>

using namespace console;

int main()
{
    Real j = 0.0, k = 0.0, l = 0.0;
    Real b, a, n, h, sol;
    Array<Real, 15> x, y;
    Integer i;

    print("\nEnter The Upper and Lower limit resply.\n:");
    read("%f%f", b, a);
    print("\nEnter no. of intervals\n:");
    read("%f", n);
    // The table holds points 0 to 14. Any n up to 14, fractional ones included, needs no point
    // beyond that: the rows are the points p < n + 1.
    if (n > 14.0) fail("too many intervals (at most 14)");

    // n = 0 stops here with the division fault.
    h = (b - a) / n;
    x[0] = a;
    y[0] = 1.0 / (x[0] * x[0] + 1.0);

    print("\n\nX\t\t\t\tY\n");
    // Pass i prints point i - 1; each abscissa adds the rounded step to the one before it.
    for (i = 1; i < n + 2.0; i = i + 1) {
        Integer p = i - 1;
        if (p >= 1) {
            x[p] = x[p - 1] + h;
            y[p] = 1.0 / (x[p] * x[p] + 1.0);
        }
        print("\n%f\t\t\t%f\n", x[p], y[p]);
    }

    // The end ordinates weigh 1, the odd interior ones 4 and the even interior ones 2. A
    // fractional n has only point 0 as an end point.
    for (i = 0; i <= n; i = i + 1) {
        if (i == 0 || i == n) {
            j = j + y[i];
        } else if (i % 2 == 0) {
            k = k + y[i];
        } else {
            l = l + y[i];
        }
    }

    sol = ((j + l * 4.0) + k * 2.0) * (h / 3.0);
    print("\n\nSolution by Simpsons rule is %f\n", sol);
}
