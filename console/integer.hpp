// Integer: the 16-bit signed integer of the course's machine.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>

#include "faults.hpp"

namespace console {

class Extended;
class Real;

// Every Integer of a program is one of these. Sums, differences and products wrap modulo 65536,
// and the wrap happens inside each operator, so `t + 20` is a 16-bit value before anything
// compares it: the C promotion of int16_t to int cannot sneak a 32-bit intermediate in.
// Division truncates toward zero and the remainder takes the dividend's sign; a zero divisor and
// -32768 / -1 are the division fault, as on the 8086.
class Integer {
public:
    constexpr Integer() = default;

    // From an int literal or an int count: the low 16 bits. Only an int and a char (below)
    // convert; a long, an unsigned, a short, a bool or an enum matches no constructor, so that
    // none of them is cut to 16 bits unseen.
    template <std::same_as<int> T>
    constexpr Integer(T v) : v_(wrap(v))
    {}

    // A Character used as an Integer is sign-extended (codes 128 to 255 become -128 to -1),
    // whatever the signedness of the host's char.
    template <std::same_as<char> T>
    constexpr Integer(T c) : v_(static_cast<signed char>(c))
    {}

    // Real to Integer, only when written out: truncate to 64 bits, keep the low 16 (40000.7
    // gives -25536). A value too large for 64 bits, or a NaN, is the "Domain" fault. Only a
    // Real or an extended result converts; a double constant is neither, so Integer(2.5) is
    // refused rather than taken for a Real.
    template <class T>
        requires std::same_as<T, Extended> || std::same_as<T, Real>
    explicit Integer(T x);

    constexpr int value() const { return v_; }

    friend constexpr Integer operator+(Integer a, Integer b) { return Integer(a.v_ + b.v_); }
    friend constexpr Integer operator-(Integer a, Integer b) { return Integer(a.v_ - b.v_); }
    friend constexpr Integer operator*(Integer a, Integer b) { return Integer(a.v_ * b.v_); }
    friend constexpr Integer operator/(Integer a, Integer b)
    {
        check_division(a, b);
        return Integer(a.v_ / b.v_);
    }
    friend constexpr Integer operator%(Integer a, Integer b)
    {
        check_division(a, b);
        return Integer(a.v_ % b.v_);
    }
    friend constexpr Integer operator-(Integer a) { return Integer(-a.v_); }

    friend constexpr bool operator==(Integer a, Integer b) = default;
    friend constexpr std::strong_ordering operator<=>(Integer a, Integer b) = default;

    constexpr Integer& operator+=(Integer b) { return *this = *this + b; }
    constexpr Integer& operator-=(Integer b) { return *this = *this - b; }
    constexpr Integer& operator*=(Integer b) { return *this = *this * b; }
    constexpr Integer& operator/=(Integer b) { return *this = *this / b; }
    constexpr Integer& operator%=(Integer b) { return *this = *this % b; }
    constexpr Integer& operator++() { return *this += 1; }
    constexpr Integer& operator--() { return *this -= 1; }
    constexpr Integer operator++(int)
    {
        Integer old = *this;
        ++*this;
        return old;
    }
    constexpr Integer operator--(int)
    {
        Integer old = *this;
        --*this;
        return old;
    }

private:
    static constexpr std::int16_t wrap(long long v)
    {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    }
    static constexpr void check_division(Integer a, Integer b)
    {
        if (b.v_ == 0 || (a.v_ == -32768 && b.v_ == -1)) detail::divide_error();
    }
    friend Integer wrap_low16(long long v);

    std::int16_t v_ = 0;
};

// The low 16 bits of a wider value, for conversions.
inline Integer wrap_low16(long long v)
{
    Integer r;
    r.v_ = Integer::wrap(v);
    return r;
}

// abs on an Integer: the negation wraps, so abs(-32768) is -32768.
constexpr Integer abs(Integer x) { return x < 0 ? -x : x; }

} // namespace console
