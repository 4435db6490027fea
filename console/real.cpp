// The conversions out of the extended format, with their faults, and the hardware's fault
// traps.
#include "real.hpp"

#if !CONSOLE_SOFT_EXTENDED
#include <csignal>
#endif

namespace console::detail {

#if !CONSOLE_SOFT_EXTENDED
namespace {

// In the coprocessor's control and status words.
constexpr unsigned short invalid_bit = 0x01, zero_divide_bit = 0x04, overflow_bit = 0x08;
constexpr unsigned short fault_bits = invalid_bit | zero_divide_bit | overflow_bit;

// The kernel names the exception it trapped on by the same priority as the report: invalid,
// then zero divide, then overflow. Any other SIGFPE (an integer division the machine refused)
// gets the default action: returning runs the instruction again, which ends the program.
void on_floating_point_trap(int, siginfo_t* info, void*)
{
    switch (info->si_code) {
    case FPE_FLTINV: fp_fault(FpKind::domain);
    case FPE_FLTDIV: fp_fault(FpKind::divide_by_zero);
    case FPE_FLTOVF: fp_fault(FpKind::overflow);
    default: std::signal(SIGFPE, SIG_DFL);
    }
}

} // namespace

void arm_fault_traps()
{
    static bool armed = false;
    if (armed) return;
    armed = true;
    struct sigaction action {};
    action.sa_sigaction = on_floating_point_trap;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
    // A blocked SIGFPE, inherited from whoever started the program, would end it without the
    // report.
    sigset_t fpe;
    sigemptyset(&fpe);
    sigaddset(&fpe, SIGFPE);
    sigprocmask(SIG_UNBLOCK, &fpe, nullptr);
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
    if (invalid) fp_fault(FpKind::domain);
    return v;
#else
    extended_raw t = __builtin_truncl(e.raw());
    // The 64-bit integer store takes -2^63 up to 2^63 - 1; anything else, NaN included, is an
    // invalid operation.
    if (!(is_less_equal(-0x1p63L, t) && is_less(t, 0x1p63L))) fp_fault(FpKind::domain);
    return static_cast<long long>(t);
#endif
}

} // namespace console::detail
