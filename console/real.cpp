// The conversions out of the extended format, with their faults.
#include "real.hpp"

namespace console::detail {

double to_double(Extended e)
{
    double d = static_cast<double>(e.raw());
    if (!__builtin_isfinite(d) && is_finite(e.raw())) fp_fault(FpKind::overflow);
    return d;
}

long long truncate_to_64(Extended e)
{
#if CONSOLE_SOFT_EXTENDED
    bool invalid;
    long long v = truncate_to_int64(e.raw(), invalid);
    if (invalid) fp_fault(FpKind::domain);
    return v;
#else
    extended_raw t = __builtin_truncl(e.raw());
    // The 64-bit integer store takes -2^63 up to 2^63 - 1; anything else, NaN included, is an
    // invalid operation.
    if (!(t >= -0x1p63L && t < 0x1p63L)) fp_fault(FpKind::domain);
    return static_cast<long long>(t);
#endif
}

} // namespace console::detail
