// Compiled by the tests once as it stands, which must succeed, and once with each MISUSE_*
// macro, which must fail: a format that does not fit its arguments is a compile error.
#include <console>

using namespace console;

int main()
{
    Integer i;
    Real r;
    char c = 'c';
    Text<5> t;
    print("%d %5d %2d %f %c %s %%\n", i, i, i, r, c, t);
    read("%d%f%c%s", i, r, c, t);
#ifdef MISUSE_REAL_FOR_D
    print("%d", r);
#endif
#ifdef MISUSE_INTEGER_FOR_F
    print("%f", i);
#endif
#ifdef MISUSE_WIDTH_ON_F
    print("%5f", r);
#endif
#ifdef MISUSE_TOO_FEW_ARGUMENTS
    print("%d %d", i);
#endif
#ifdef MISUSE_TOO_MANY_ARGUMENTS
    print("%d", i, i);
#endif
#ifdef MISUSE_TEXT_IN_READ_FORMAT
    read("%d ", i);
#endif
#ifdef MISUSE_UNKNOWN_CONVERSION
    read("%x", i);
#endif
#ifdef MISUSE_INT_FOR_D
    int n = 0;
    print("%d", n);
#endif
#ifdef MISUSE_DOUBLE_INTO_INTEGER
    Integer k = 2.5;
    (void)k;
#endif
}
