// natural-sum: adds 1 + 2 + ... + n term by term in 16-bit arithmetic.
#include <console>

using namespace console;

int main()
{
    Integer sum = 0;
    Integer i, n;

    print("Enter the value of n\n");
    read("%d", n);

    // Every addition wraps, so the sum of many terms is the true sum reduced to 16 bits. For
    // n = 32767 every Integer passes the test, so the sum stops after the term 32767 instead of
    // wrapping round to -32768.
    i = 1;
    while (i <= n) {
        sum = sum + i;
        if (i == 32767) break;
        i = i + 1;
    }

    print("\nSum of 1+2+3+.....upto %d terms is %d\n", n, sum);
}
