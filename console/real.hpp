// Real and Extended: single-precision storage, extended-precision evaluation.
#pragma once

#include <compare>
#include <concepts>
#include <type_traits>

#include "faults.hpp"
#include "integer.hpp"

#if CONSOLE_SOFT_EXTENDED
#include "soft_extended.hpp"
#else
#include <limits>
#endif

namespace console {

namespace detail {

// The x87 register format that every Real expression is evaluated in: 64-bit significand,
// 15-bit exponent, round to nearest even. On x86 this is the hardware's long double; where the
// compiler's long double is another format (or to check the software on x86), it is
// SoftExtended, the same format computed in integer arithmetic, so that every machine prints
// the same digits. The rest of the library names it only through this alias.
#if CONSOLE_SOFT_EXTENDED
using extended_raw = SoftExtended;
#else
static_assert(
    std::numeric_limits<long double>::digits == 64 &&
        std::numeric_limits<long double>::max_exponent == 16384,
    "this compiler's long double is not the x87 format: configure with CONSOLE_SOFT_EXTENDED=ON");
using extended_raw = long double;
#endif

} // namespace detail

// The value of an expression over Reals, Integers and double constants, before it is stored.
// Every operator faults the way the coprocessor's unmasked exceptions do: an invalid operation
// (0/0, inf - inf) is "Domain", a nonzero value divided by zero is "Divide by 0", and a finite
// operation whose result leaves the extended range is "Overflow"; the first operation that
// faults decides. A NaN operand (the error result of log) flows through quietly, as a quiet NaN
// does on the x87; it becomes a fault only when it is stored. Underflow is no fault.
class Extended {
public:
    // Made only of the model's values: a double constant, an int count, an Integer or a Real.
    // Anything else meets the deleted template: a float or a long double, which would bring a
    // rounding of its own, a long or an unsigned, whose range the model has not, and a bool,
    // a char or an enum, so that `r * 0.1f` or `x + true` does not compile.
    constexpr Extended(double d) : v_(d) {}
    constexpr Extended(int i) : v_(i) {}
    constexpr Extended(Integer i) : v_(i.value()) {}
    constexpr Extended(Real r);
    template <class T>
    Extended(T) = delete;

    static constexpr Extended from_raw(detail::extended_raw r)
    {
        Extended e(0.0);
        e.v_ = r;
        return e;
    }
    constexpr detail::extended_raw raw() const { return v_; }

private:
    detail::extended_raw v_;
};

namespace detail {

#if CONSOLE_SOFT_EXTENDED
constexpr bool is_nan(extended_raw x) { return x.is_nan(); }
constexpr bool is_finite(extended_raw x) { return x.is_finite(); }
#else
constexpr bool is_nan(extended_raw x) { return x != x; }
constexpr bool is_finite(extended_raw x) { return __builtin_isfinite(x); }
#endif

// Decides the fault of an operation whose result is not finite; returns when there is none.
constexpr void check(extended_raw result, extended_raw a, extended_raw b)
{
    if (is_finite(result)) return;
    if (is_nan(result)) {
        if (!is_nan(a) && !is_nan(b)) fp_fault(FpKind::invalid);
    } else if (is_finite(a) && is_finite(b)) {
        fp_fault(FpKind::overflow);
    }
}

// How an operation finds its fault. With the software type, and in a constant expression, by
// looking at its result: the check above, a few integer tests beside the operation's own cost.
// With the hardware, the coprocessor finds it: its invalid, zero-divide and overflow exceptions
// are unmasked for the whole program (see arm_fault_traps), so the first operation that raises
// one traps, in the order the operations run, and the handler reports its kind, invalid before
// zero divide before overflow when one operation raises more than one. An operation that
// raises none costs nothing beyond the bare instruction.
constexpr bool checks_each_result()
{
#if CONSOLE_SOFT_EXTENDED
    return true;
#else
    return std::is_constant_evaluated();
#endif
}

#if !CONSOLE_SOFT_EXTENDED
// Unmasks the three exceptions and installs the handler that reports them, once however often
// it is called. Every file that can compute with Extended calls it before main, through the
// constructor below, so that no program computes before its traps are armed.
void arm_fault_traps();
[[gnu::constructor]] static void arm_fault_traps_at_start() { arm_fault_traps(); }

// The coprocessor reports an exception at its next arithmetic instruction, not at the one that
// raised it. After a store to memory (a Real, or a double for a math function) the next one may
// be far away, past a print; this one is next instead. It waits for `stored`, which holds the
// store's result, so it cannot run before the store.
template <class T>
inline void raise_pending_fault(const T& stored)
{
#if defined(__SSE__)
    asm volatile("fnop" : : "x"(stored));
#else
    asm volatile("fwait" : : "m"(stored));
#endif
}
#endif

// Ordered comparisons that stay quiet on a NaN, as == does: the plain `<` on long double
// compiles to the signaling compare, which would trap with the invalid exception unmasked.
constexpr bool is_less(extended_raw a, extended_raw b)
{
#if !CONSOLE_SOFT_EXTENDED
    if (!std::is_constant_evaluated()) return __builtin_isless(a, b);
#endif
    return a < b;
}

constexpr bool is_less_equal(extended_raw a, extended_raw b)
{
#if !CONSOLE_SOFT_EXTENDED
    if (!std::is_constant_evaluated()) return __builtin_islessequal(a, b);
#endif
    return a <= b;
}

} // namespace detail

#if CONSOLE_SOFT_EXTENDED
namespace detail {

// An operation of the software type: its short path, whose results are normal numbers and so
// never a fault, else its general path with the result checked.
template <bool (*Short)(extended_raw, extended_raw, extended_raw&),
          extended_raw (*General)(extended_raw, extended_raw)>
[[gnu::always_inline]] constexpr Extended soft_operation(Extended a, Extended b)
{
    if (extended_raw r; Short(a.raw(), b.raw(), r)) return Extended::from_raw(r);
    extended_raw r = General(a.raw(), b.raw());
    check(r, a.raw(), b.raw());
    return Extended::from_raw(r);
}

} // namespace detail

[[gnu::always_inline]] constexpr Extended operator+(Extended a, Extended b)
{
    return detail::soft_operation<detail::extended_raw::try_add, detail::extended_raw::general_add>(
        a, b);
}

[[gnu::always_inline]] constexpr Extended operator-(Extended a, Extended b)
{
    return detail::soft_operation<detail::extended_raw::try_subtract,
                                  detail::extended_raw::general_subtract>(a, b);
}

[[gnu::always_inline]] constexpr Extended operator*(Extended a, Extended b)
{
    return detail::soft_operation<detail::extended_raw::try_multiply,
                                  detail::extended_raw::general_multiply>(a, b);
}

// A zero divisor is "Divide by 0" under any dividend that is not zero or a NaN, an infinite one
// included, which the coprocessor lets pass. The short path takes no zero divisor, so the test
// is made only before the general path.
[[gnu::always_inline]] constexpr Extended operator/(Extended a, Extended b)
{
    using detail::extended_raw;
    if (extended_raw r; extended_raw::try_divide(a.raw(), b.raw(), r)) return Extended::from_raw(r);
    if (b.raw().is_zero() && !detail::is_nan(a.raw())) {
        detail::fp_fault(a.raw().is_zero() ? detail::FpKind::invalid
                                           : detail::FpKind::divide_by_zero);
    }
    extended_raw r = extended_raw::general_divide(a.raw(), b.raw());
    detail::check(r, a.raw(), b.raw());
    return Extended::from_raw(r);
}
#else
constexpr Extended operator+(Extended a, Extended b)
{
    detail::extended_raw r = a.raw() + b.raw();
    if (detail::checks_each_result()) detail::check(r, a.raw(), b.raw());
    return Extended::from_raw(r);
}

constexpr Extended operator-(Extended a, Extended b)
{
    detail::extended_raw r = a.raw() - b.raw();
    if (detail::checks_each_result()) detail::check(r, a.raw(), b.raw());
    return Extended::from_raw(r);
}

constexpr Extended operator*(Extended a, Extended b)
{
    detail::extended_raw r = a.raw() * b.raw();
    if (detail::checks_each_result()) detail::check(r, a.raw(), b.raw());
    return Extended::from_raw(r);
}

// A zero divisor is tested before dividing on every path: it is "Divide by 0" under any dividend
// that is not zero or a NaN, an infinite one included, which the coprocessor lets pass. A
// constant divisor folds the test away.
constexpr Extended operator/(Extended a, Extended b)
{
    if (b.raw() == 0 && !detail::is_nan(a.raw())) {
        detail::fp_fault(a.raw() == 0 ? detail::FpKind::invalid : detail::FpKind::divide_by_zero);
    }
    detail::extended_raw r = a.raw() / b.raw();
    if (detail::checks_each_result()) detail::check(r, a.raw(), b.raw());
    return Extended::from_raw(r);
}

#endif

constexpr Extended operator-(Extended a) { return Extended::from_raw(-a.raw()); }

constexpr bool operator==(Extended a, Extended b) { return a.raw() == b.raw(); }
constexpr bool operator<(Extended a, Extended b) { return detail::is_less(a.raw(), b.raw()); }
constexpr bool operator>(Extended a, Extended b) { return detail::is_less(b.raw(), a.raw()); }
constexpr bool operator<=(Extended a, Extended b)
{
    return detail::is_less_equal(a.raw(), b.raw());
}
constexpr bool operator>=(Extended a, Extended b)
{
    return detail::is_less_equal(b.raw(), a.raw());
}
constexpr std::partial_ordering operator<=>(Extended a, Extended b)
{
    if (a < b) return std::partial_ordering::less;
    if (b < a) return std::partial_ordering::greater;
    if (a == b) return std::partial_ordering::equivalent;
    return std::partial_ordering::unordered;
}

namespace detail {

// The one place where an extended value becomes a Real: rounded to nearest single. A value
// beyond the single range is "Overflow"; a NaN, which the arithmetic let through, is an invalid
// operation here: "Domain". The single tells the fault by itself: a NaN only from a NaN, an
// infinity only from a value beyond the single range (with the hardware, a finite operation
// that overflowed has trapped already).
#if CONSOLE_ENGINE_PAUSES
// The stores of a Real left before the program steps out to the page's engine
// (platform/web.cpp), and the step out.
inline unsigned stores_until_pause = 1u << 20;
void pause_for_engine();
#endif

constexpr float round_to_real(Extended e)
{
#if CONSOLE_ENGINE_PAUSES
    if (!std::is_constant_evaluated() && --stores_until_pause == 0) pause_for_engine();
#endif
    float f = static_cast<float>(e.raw());
#if !CONSOLE_SOFT_EXTENDED
    if (!std::is_constant_evaluated()) raise_pending_fault(f);
#endif
    if (!__builtin_isfinite(f)) fp_fault(__builtin_isnan(f) ? FpKind::invalid : FpKind::overflow);
    return f;
}

// Extended to the double that a math function takes: rounded to nearest, "Overflow" when a
// finite value leaves the double range. A NaN passes.
double to_double(Extended e);

// Real to Integer, first step: truncated toward zero to 64 bits; "Domain" when out of range.
long long truncate_to_64(Extended e);

} // namespace detail

// What can be stored into a Real: an extended result, a double constant, an Integer, or an int
// count (converted exactly).
template <class T>
concept real_source = std::same_as<T, Extended> || std::same_as<T, double> ||
    std::same_as<T, Integer> || std::same_as<T, int>;

// A Real variable or array element: IEEE single precision. Storing anything into it (a double
// constant, an Integer, an extended expression) rounds once, here, and checks the store's fault.
class Real {
public:
    constexpr Real() = default;

    template <real_source T>
    constexpr Real(T x) : v_(detail::round_to_real(Extended(x)))
    {}

    template <real_source T>
    constexpr Real& operator=(T x)
    {
        v_ = detail::round_to_real(Extended(x));
        return *this;
    }

    // The stored single value, widened exactly for printing.
    constexpr float value() const { return v_; }

    static constexpr Real from_float(float f)
    {
        Real r;
        r.v_ = f;
        return r;
    }

private:
    float v_ = 0.0f;
};

constexpr Extended::Extended(Real r) : v_(r.value()) {}

template <class T>
    requires std::same_as<T, Extended> || std::same_as<T, Real>
inline Integer::Integer(T x) : Integer(wrap_low16(detail::truncate_to_64(x))) {}

} // namespace console
