/* matrix-product, written plainly over the C library: a 3 by 3 times a 3 by 2 matrix. */
#include <stdio.h>

/* Reads A and B row by row, forms their product in 16-bit arithmetic and prints all three
   matrices. A missing or malformed number ends the program with status 2 before any matrix is
   printed. */
int main(void)
{
    short a[3][3], b[3][2], c[3][2];
    int i, j, k;

    printf("Enter Matrix A values\n");
    for (i = 0; i < 3; i++)
        for (j = 0; j < 3; j++)
            if (scanf("%hd", &a[i][j]) != 1) return 2;
    printf("\nEnter Matrix B Values\n");
    for (i = 0; i < 3; i++)
        for (j = 0; j < 2; j++)
            if (scanf("%hd", &b[i][j]) != 1) return 2;
    for (i = 0; i < 3; i++)
        for (j = 0; j < 2; j++) {
            /* The loop below adds to this cell. Product and sum are each cut to 16 bits: where
               short wraps, 300 * 300 = 90000 counts as 24464. */
            c[i][j] = 0;
            for (k = 0; k < 3; k++) c[i][j] = (short)(c[i][j] + (short)(a[i][k] * b[k][j]));
        }
    printf("The Product of the matrix A=\n");
    for (i = 0; i < 3; i++) {
        printf("\n");
        for (j = 0; j < 3; j++) printf("%5d", a[i][j]);
    }
    printf("\n\nand B=\n\n");
    for (i = 0; i < 3; i++) {
        printf("\n");
        for (k = 0; k < 2; k++) printf("%5d", b[i][k]);
    }
    printf("\n\nis C=\n\n");
    for (i = 0; i < 3; i++) {
        printf("\n");
        for (j = 0; j < 2; j++) printf("%5d", c[i][j]);
    }
    printf("\n");
    return 0;
}
