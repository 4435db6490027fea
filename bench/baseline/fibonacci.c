/* fibonacci, written plainly over the C library: the first n numbers in 16-bit arithmetic. */
#include <stdio.h>

int main(void)
{
    short f = 1, s = 1, k, i = 0, n = 0;

    printf("\nEnter the value for n(no. of no.s to print):");
    scanf("%hd", &n);
    printf("\n");
    if (n >= 1) printf("%d\n", f);
    if (n >= 2) printf("%d\n", s);
    if (n > 2) {
        do {
            k = (short)(f + s);
            printf("%d\n", k);
            s = f;
            f = k;
            i = (short)(i + 1);
        } while (i < (short)(n - 2));
    }
    return 0;
}
