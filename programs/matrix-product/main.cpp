// matrix-product: multiplies a 3 by 3 matrix by a 3 by 2 matrix of Integers and prints all three.
#include <console>

using namespace console;

int main()
{
    Array<Array<Integer, 3>, 3> a;
    Array<Array<Integer, 2>, 3> b, c;
    Integer i, j, k;

    // Nothing is printed between the reads: the values may come on one line or on many.
    print("Enter Matrix A values\n");
    for (i = 0; i < 3; i = i + 1) {
        for (j = 0; j < 3; j = j + 1) read("%d", a[i][j]);
    }
    print("\nEnter Matrix B Values\n");
    for (i = 0; i < 3; i = i + 1) {
        for (j = 0; j < 2; j = j + 1) read("%d", b[i][j]);
    }

    // Each product keeps its low 16 bits before it is added, and each sum wraps in turn; the
    // result is the exact sum reduced to the Integer range all the same.
    for (i = 0; i < 3; i = i + 1) {
        for (j = 0; j < 2; j = j + 1) {
            c[i][j] = 0;
            for (k = 0; k < 3; k = k + 1) c[i][j] = c[i][j] + a[i][k] * b[k][j];
        }
    }

    // The fields have no separator: a six-character number such as -10000 touches its left
    // neighbour.
    print("The Product of the matrix A=\n");
    for (i = 0; i < 3; i = i + 1) {
        print("\n");
        for (j = 0; j < 3; j = j + 1) print("%5d", a[i][j]);
    }
    print("\n\nand B=\n\n");
    for (i = 0; i < 3; i = i + 1) {
        print("\n");
        for (k = 0; k < 2; k = k + 1) print("%5d", b[i][k]);
    }
    print("\n\nis C=\n\n");
    for (i = 0; i < 3; i = i + 1) {
        print("\n");
        for (j = 0; j < 2; j = j + 1) print("%5d", c[i][j]);
    }
    print("\n");
}
