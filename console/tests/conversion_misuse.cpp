// Compiled by the tests once as it stands, which must succeed, and once with each MISUSE_*
// macro, which must fail: the numeric types take only the conversions that the model has. Each
// case's line ends with the error it must give, a regular expression over the compiler's
// messages: "deleted" for a value that an Extended refuses, "no matching" for a constructor
// that Integer or Real does not have, "conver" for a conversion that is not implicit.
#include <console>

using namespace console;

enum Colour { red };
enum class Shade { dark };

int main()
{
    // What the model has: int and char into an Integer; an Integer, a Real, an int count or a
    // double constant into an Extended or a Real; Real to Integer written out.
    Integer i = 1;
    Integer c = 'c';
    Real r = 2.5;
    Real from_integer = i;
    Real from_count = 3;
    Extended e = r * 0.1 + i * 2 + 1;
    Integer back = Integer(e) + Integer(r);
    (void)c;
    (void)from_integer;
    (void)from_count;
    (void)back;
#ifdef MISUSE_LONG_INTO_INTEGER // no matching
    Integer k((1L << 60) + 1);
#endif
#ifdef MISUSE_LONG_LONG_INTO_INTEGER // no matching
    Integer k = Integer(1LL);
#endif
#ifdef MISUSE_UNSIGNED_INTO_INTEGER // conver
    Integer k = 1u;
#endif
#ifdef MISUSE_SHORT_INTO_INTEGER // no matching
    short s = 1;
    Integer k(s);
#endif
#ifdef MISUSE_BOOL_INTO_INTEGER // no matching
    Integer k(true);
#endif
#ifdef MISUSE_ENUM_INTO_INTEGER // no matching
    Integer k(red);
#endif
#ifdef MISUSE_SCOPED_ENUM_INTO_INTEGER // no matching
    Integer k(Shade::dark);
#endif
#ifdef MISUSE_DOUBLE_INTO_INTEGER // conver
    Integer k = 2.5;
#endif
#ifdef MISUSE_DOUBLE_CAST_TO_INTEGER // no matching
    Integer k = Integer(2.5);
#endif
#ifdef MISUSE_FLOAT_INTO_INTEGER // no matching
    Integer k(2.5f);
#endif
#ifdef MISUSE_REAL_INTO_INTEGER_UNASKED // conver
    Integer k = r;
#endif
#ifdef MISUSE_EXTENDED_INTO_INTEGER_UNASKED // conver
    Integer k = e;
#endif
#ifdef MISUSE_INTEGER_PLUS_LONG // deleted
    Integer k = i + 1L;
#endif
#ifdef MISUSE_INTEGER_ADDS_UNSIGNED // no match|no viable
    i += 1u;
#endif
#ifdef MISUSE_INTEGER_INTO_INT // conver
    int k = i;
#endif
#ifdef MISUSE_FLOAT_INTO_REAL // conver
    Real k = 0.5f;
#endif
#ifdef MISUSE_FLOAT_IN_A_PRODUCT // deleted
    Real k = r * 0.1f;
#endif
#ifdef MISUSE_LONG_DOUBLE_INTO_REAL // no matching
    Real k(0.5L);
#endif
#ifdef MISUSE_LONG_INTO_REAL // no matching
    Real k(1L);
#endif
#ifdef MISUSE_REAL_INTO_DOUBLE // conver
    double k = r;
#endif
#ifdef MISUSE_BOOL_PLUS_REAL // deleted
    Extended k = r + true;
#endif
#ifdef MISUSE_BOOL_PLUS_INTEGER // deleted
    Extended k = i + true;
#endif
#ifdef MISUSE_LONG_INTO_EXTENDED // deleted
    Extended k = 1L;
#endif
#ifdef MISUSE_UNSIGNED_INTO_EXTENDED // deleted
    Extended k(1u);
#endif
#ifdef MISUSE_SHORT_INTO_EXTENDED // deleted
    short s = 1;
    Extended k = s;
#endif
#ifdef MISUSE_FLOAT_INTO_EXTENDED // deleted
    Extended k(0.5f);
#endif
#ifdef MISUSE_LONG_DOUBLE_INTO_EXTENDED // deleted
    Extended k = 0.5L;
#endif
#ifdef MISUSE_ENUM_TIMES_EXTENDED // deleted
    Extended k = e * red;
#endif
#ifdef MISUSE_CHARACTER_PLUS_EXTENDED // deleted
    Extended k = e + 'c';
#endif
}
