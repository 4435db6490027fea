// cos, log, exp and pow with the error reports and error results of the course's C library.
#include "math.hpp"

#include <cfloat>
#include <cmath>

#include "faults.hpp"

namespace console {

namespace {

constexpr double largest = DBL_MAX;
// exp overflows above log(DBL_MAX) and underflows to 0 below log(DBL_MIN).
constexpr double exp_overflow = 709.782712893383996732;
constexpr double exp_underflow = -708.396418532264106224;

Extended from(double d) { return Extended(d); }

// The C library's functions raise the coprocessor's flags as they see fit (an overflowing exp
// raises overflow, for one): with the hardware's fault traps armed, they run with the three
// exceptions masked, and leave no flag behind, since a flag still up when its exception is
// unmasked again would trap at the next instruction. The software type has no traps to mask.
template <class F>
double library(F call)
{
#if CONSOLE_SOFT_EXTENDED
    return call();
#else
    unsigned short control;
    asm volatile("fnstcw %0" : "=m"(control));
    unsigned short masked = control | 0x0d;
    asm volatile("fldcw %0" : : "m"(masked) : "memory");
    double r = call();
    asm volatile("fnclex\n\tfldcw %0" : : "m"(control) : "memory");
    return r;
#endif
}

Extended log_of(double x)
{
    if (x == 0) {
        detail::math_report("log", "SING");
        return from(-largest);
    }
    if (x < 0) {
        detail::math_report("log", "DOMAIN");
        return from(std::nan(""));
    }
    if (!std::isfinite(x)) {
        detail::math_report("log", "OVERFLOW");
        return from(largest);
    }
    return from(library([x] { return std::log(x); }));
}

Extended exp_of(double x)
{
    if (std::isnan(x)) return from(x);
    if (x > exp_overflow) {
        detail::math_report("exp", "OVERFLOW");
        return from(largest);
    }
    if (x < exp_underflow) return from(0.0);
    return from(library([x] { return std::exp(x); }));
}

} // namespace

Extended cos(Extended x)
{
    double d = detail::to_double(x);
    return from(library([d] { return std::cos(d); }));
}

Extended log(Extended x) { return log_of(detail::to_double(x)); }

Extended exp(Extended x) { return exp_of(detail::to_double(x)); }

Extended pow(Extended base, Extended exponent)
{
    double x = detail::to_double(base);
    double y = detail::to_double(exponent);
    if (x == 0) {
        if (y == 0) {
            detail::math_report("pow", "DOMAIN");
            return from(1.0);
        }
        if (y < 0) {
            detail::math_report("pow", "DOMAIN");
            return from(largest);
        }
        return from(0.0);
    }
    if (y == 0) return from(1.0);
    bool integral = std::trunc(y) == y;
    if (integral && std::fabs(y) < 4096) {
        // Repeated squaring, in checked extended arithmetic; the last square is not formed.
        auto n = static_cast<unsigned>(std::fabs(y));
        Extended power(1.0), square(x);
        for (;;) {
            if (n & 1) power = power * square;
            n >>= 1;
            if (n == 0) break;
            square = square * square;
        }
        return y < 0 ? Extended(1.0) / power : power;
    }
    if (integral) {
        Extended r = exp_of(detail::to_double(Extended(y) * log_of(std::fabs(x))));
        bool odd = library([y] { return std::fmod(y, 2.0); }) != 0;
        return x < 0 && odd ? -r : r;
    }
    return exp_of(detail::to_double(Extended(y) * log_of(x)));
}

} // namespace console
