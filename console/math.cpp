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
    return from(std::log(x));
}

Extended exp_of(double x)
{
    if (std::isnan(x)) return from(x);
    if (x > exp_overflow) {
        detail::math_report("exp", "OVERFLOW");
        return from(largest);
    }
    if (x < exp_underflow) return from(0.0);
    return from(std::exp(x));
}

} // namespace

Extended cos(Extended x) { return from(std::cos(detail::to_double(x))); }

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
        bool odd = std::fmod(y, 2.0) != 0;
        return x < 0 && odd ? -r : r;
    }
    return exp_of(detail::to_double(Extended(y) * log_of(x)));
}

} // namespace console
