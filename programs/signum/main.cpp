// signum: prints the sign of a number as Y=-1, Y=0 or Y=1.
#include <console>

using namespace console;

int main()
{
    Integer x;

    print("Enter value of x\n:");
    read("%d", x);

    if (x < 0) print("Y=-1");
    if (x == 0) print("Y=0");
    if (x > 0) print("Y=1");
}
