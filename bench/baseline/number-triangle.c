/* number-triangle, written plainly over the C library: six rows, row r holding r, r times. */
#include <stdio.h>

int main(void)
{
    int i, j, k;

    for (i = 1; i <= 6; i++) {
        for (j = i; j < 6; j++) printf(" ");
        for (k = 1; k <= i; k++) printf("%2d", i);
        printf("\n");
    }
    return 0;
}
