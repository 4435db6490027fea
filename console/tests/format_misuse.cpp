// Compiled by the tests once as it stands, which must succeed, and once with each MISUSE_*
// macro, which must fail: a format that does not fit its arguments is a compile error. Each
// case's line ends with the error it must give, a regular expression over the compiler's
// messages, so that a case that fails for another reason fails its test.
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
#ifdef MISUSE_REAL_FOR_D // format_does_not_match_its_arguments
    print("%d", r);
#endif
#ifdef MISUSE_INTEGER_FOR_F // format_does_not_match_its_arguments
    print("%f", i);
#endif
#ifdef MISUSE_CHARACTER_FOR_S // format_does_not_match_its_arguments
    read("%s", c);
#endif
#ifdef MISUSE_READ_INTEGER_WITH_F // format_does_not_match_its_arguments
    scan("%f", i);
#endif
#ifdef MISUSE_WIDTH_ON_F // format_has_an_unknown_conversion
    print("%5f", r);
#endif
#ifdef MISUSE_TOO_FEW_ARGUMENTS // format_does_not_match_its_arguments
    print("%d %d", i);
#endif
#ifdef MISUSE_TOO_MANY_ARGUMENTS // format_does_not_match_its_arguments
    print("%d", i, i);
#endif
#ifdef MISUSE_TEXT_IN_READ_FORMAT // read_format_takes_conversions_only
    read("%d ", i);
#endif
#ifdef MISUSE_UNKNOWN_CONVERSION // format_has_an_unknown_conversion
    read("%x", i);
#endif
#ifdef MISUSE_INT_FOR_D // kind_of<int>
    int n = 0;
    print("%d", n);
#endif
#ifdef MISUSE_EXTENDED_FOR_F // kind_of<console::Extended>
    print("%f", r * 2.0);
#endif
}
