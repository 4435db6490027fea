// formula-eval: evaluates 2.5 ln x + cos(32 degrees) + |x*x - y*y| + (2xy)^(1/2) for two reals.
#include <console>

using namespace console;

int main()
{
    Real x, y, a, res;

    print("Enter values of x,y\n:");
    read("%f%f", x, y);
    // 32 degrees in radians with pi taken as 3.14.
    a = 0.558222234249115;
    a = cos(a);

    // One expression, so the partial sum and the math functions' results stay unrounded until
    // res is stored. The squares are exact, so taking the larger minus the smaller is the
    // absolute difference, fraction and all.
    res = log(x) * 2.5 + a + (x * x < y * y ? y * y - x * x : x * x - y * y) +
          pow((x * 2.0) * y, 0.5);
    print("2.5logx + cos32 + |x2-y2| + (2xy)^1/2 = %f\n", res);
}
