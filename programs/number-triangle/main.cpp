// number-triangle: prints a pyramid of six rows in which row r holds the number r, r times.
#include <console>

using namespace console;

int main()
{
    Integer i, j, k;

    // Row i starts with 6 - i blanks; each "%2d" field adds one more blank before its digit.
    for (i = 1; i <= 6; i = i + 1) {
        for (j = i; j < 6; j = j + 1) print(" ");
        for (k = 1; k <= i; k = k + 1) print("%2d", i);
        print("\n");
    }
}
