// fibonacci: prints the first n Fibonacci numbers, one per line, in 16-bit arithmetic.
#include <console>

using namespace console;

int main()
{
    Integer f = 1, s = 1, k, i = 0, n;

    print("\nEnter the value for n(no. of no.s to print):");
    read("%d", n);

    // The first two numbers are printed on their own, as many of them as n asks for.
    print("\n");
    if (n >= 1) print("%d\n", f);
    if (n >= 2) print("%d\n", s);

    // From the 24th number on the sums wrap: each number is the 16-bit sum of the two before.
    // The loop tests after its body, so it is entered only when more than two are wanted; for
    // the most negative n, n - 2 would wrap to a large count.
    if (n > 2) {
        do {
            k = f + s;
            print("%d\n", k);
            s = f;
            f = k;
            i = i + 1;
        } while (i < n - 2);
    }
}
