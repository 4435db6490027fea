// The conversions out of the extended format, with their faults, and the hardware's fault
// traps.
#include "real.hpp"

#if !CONSOLE_SOFT_EXTENDED
#include "platform.hpp"
#endif

namespace console::detail {

#if !CONSOLE_SOFT_EXTENDED
namespace {

// In the coprocessor's control and status words.
constexpr unsigned short invalid_bit = 0x01, zero_divide_bit = 0x04, overflow_bit = 0x08;
constexpr unsigned short fault_bits = invalid_bit | zero_divide_bit | overflow_bit;

} // namespace

void arm_fault_traps()
{
    static bool armed = false;
    if (armed) return;
    armed = true;
    platform::on_floating_point_trap(fp_fault);
    unsigned short control;
    asm volatile("fnclex\n\tfnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>(control & ~fault_bits);
    asm volatile("fldcw %0" : : "m"(control));
}
#endif

double to_double(Extended e)
{
    double d = static_cast<double>(e.raw());
#if !CONSOLE_SOFT_EXTENDED
    raise_pending_fault(d);
#endif
    if (!__builtin_isfinite(d) && is_finite(e.raw())) fp_fault(FpKind::overflow);
    return d;
}

long long truncate_to_64(Extended e)
{
#if CONSOLE_SOFT_EXTENDED
    bool invalid;
    long long v = truncate_to_int64(e.raw(), invalid);
    if (invalid) fp_fault(FpKind::invalid);
    return v;
#else
    extended_raw t = __builtin_truncl(e.raw());
    // The 64-bit integer store takes -2^63 up to 2^63 - 1; anything else, NaN included, is an
    // invalid operation.
    if (!(is_less_equal(-0x1p63L, t) && is_less(t, 0x1p63L))) fp_fault(FpKind::invalid);
    return static_cast<long long>(t);
#endif
}

} // namespace console::detail
