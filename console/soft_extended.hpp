// SoftExtended: the 80-bit x87 register format computed with integer arithmetic, for compilers
// whose long double is some other format. Same values, same roundings, same NaNs, same flags.
#pragma once

#include <bit>
#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "faults.hpp"

// Where the compiler has 128-bit integers, the operations whose operands and result are normal
// numbers (the usual case) take a short path over unsigned __int128, leading-zero counts and,
// on x86-64, the processor's 128-by-64-bit division; everything else (zeros, denormals,
// infinities, NaNs, encodings the hardware refuses, results that overflow or underflow) takes
// the general path, which is all there is on a target without them. Defining
// CONSOLE_SOFT_EXTENDED_PORTABLE to 1 chooses the general path everywhere, to test it where the
// short one exists.
#if defined(__SIZEOF_INT128__) && !CONSOLE_SOFT_EXTENDED_PORTABLE
#define CONSOLE_SOFT_EXTENDED_WIDE 1
#else
#define CONSOLE_SOFT_EXTENDED_WIDE 0
#endif

// WebAssembly has no 64-by-64-bit multiplication to 128 bits (the compiler's would be a call,
// its result returned through memory) and passes a 16-byte structure by a copy in memory. There
// the short multiplication forms its product from 32-bit halves, and the general paths are
// called with each value as one unsigned __int128 (sign and exponent above the significand),
// which goes as two 64-bit arguments (a result still comes back through memory), so that a value
// that may reach them need not live in memory where it is computed. Natively both would cost:
// the hardware multiplies to 128 bits, and a value already travels in registers.
#if CONSOLE_SOFT_EXTENDED_WIDE && defined(__wasm__)
#define CONSOLE_SOFT_EXTENDED_WASM 1
#else
#define CONSOLE_SOFT_EXTENDED_WASM 0
#endif

// The short paths and what leads to them are inlined wherever they are used, as the hardware's
// instructions are: a call, and the registers it saves, would cost as much as the operation.
#define CONSOLE_SOFT_EXTENDED_INLINE [[gnu::always_inline]]

namespace console::detail {

// The exception flags, sticky until cleared, one set per thread as the hardware keeps them: a
// bit for each kind of FpKind, the ones the library turns into faults, and two more that are
// kept as well, underflow (a tiny inexact result) and inexact.
namespace soft_flag {
constexpr unsigned of(FpKind kind) { return 1u << static_cast<unsigned>(kind); }
inline constexpr unsigned invalid = of(FpKind::invalid);
inline constexpr unsigned divide_by_zero = of(FpKind::divide_by_zero);
inline constexpr unsigned overflow = of(FpKind::overflow);
inline constexpr unsigned underflow = 8;
inline constexpr unsigned inexact = 16;
} // namespace soft_flag

inline thread_local unsigned soft_flags = 0;

namespace soft {

// Flags are raised only at run time: a constant expression leaves them alone.
constexpr void raise(unsigned flags)
{
    if (!std::is_constant_evaluated()) soft_flags |= flags;
}

// For the short paths, where inexact is raised by most operations: the flags are written only
// when that changes them, since a write on every operation would chain each operation to the
// last through memory.
constexpr void raise_if(bool condition, unsigned flags)
{
    if (!std::is_constant_evaluated() && condition && (soft_flags & flags) != flags)
        soft_flags |= flags;
}

constexpr int bias = 16383;
constexpr int emin = -16382; // the exponent of the smallest normal value
constexpr int emax = 16383;
constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

// An operand taken apart. A finite value is sig * 2^(exp - 63) with the top bit of sig set,
// denormals included (their exponent is then below emin). Encodings the hardware refuses as
// operands (an exponent without its integer bit: unnormals, pseudo-infinities, pseudo-NaNs)
// are `unsupported`.
enum class Kind : unsigned char { zero, finite, infinity, nan, unsupported };

struct Parts {
    Kind kind;
    bool sign;
    int exp;
    std::uint64_t sig;
};

constexpr Parts unpack(std::uint16_t se, std::uint64_t sig)
{
    bool sign = (se >> 15) != 0;
    int e = se & 0x7fff;
    bool j = (sig & integer_bit) != 0;
    if (e == 0x7fff) {
        if (!j) return {Kind::unsupported, sign, 0, sig};
        return {(sig << 1) != 0 ? Kind::nan : Kind::infinity, sign, 0, sig};
    }
    if (e == 0) {
        // A denormal, or a pseudo-denormal (integer bit set), which counts as exponent emin.
        if (sig == 0) return {Kind::zero, sign, 0, 0};
        int lz = std::countl_zero(sig);
        return {Kind::finite, sign, emin - lz, sig << lz};
    }
    if (!j) return {Kind::unsupported, sign, 0, sig};
    return {Kind::finite, sign, e - bias, sig};
}

// hi:lo shifted right by n, every bit shifted out ORed into the lowest bit, so that rounding
// later still sees whether anything was lost.
constexpr void shift_right_sticky(std::uint64_t& hi, std::uint64_t& lo, int n)
{
    if (n <= 0) return;
    if (n < 64) {
        std::uint64_t lost = lo << (64 - n);
        lo = (hi << (64 - n)) | (lo >> n) | (lost != 0);
        hi >>= n;
    } else if (n == 64) {
        lo = hi | (lo != 0);
        hi = 0;
    } else if (n < 128) {
        std::uint64_t lost = (hi << (128 - n)) | lo;
        lo = (hi >> (n - 64)) | (lost != 0);
        hi = 0;
    } else {
        lo = (hi | lo) != 0;
        hi = 0;
    }
}

// Whether rounding to nearest even at bit k of hi (hi:lo, k from 0 to 63) goes up.
constexpr bool rounds_up(std::uint64_t hi, std::uint64_t lo, int k)
{
    bool half, rest;
    if (k == 0) {
        half = (lo >> 63) != 0;
        rest = (lo << 1) != 0;
    } else {
        half = ((hi >> (k - 1)) & 1) != 0;
        rest = (hi & ((std::uint64_t{1} << (k - 1)) - 1)) != 0 || lo != 0;
    }
    bool odd = ((hi >> k) & 1) != 0;
    return half && (rest || odd);
}

// A rounded finite result: the significand in the top P bits of sig (top bit clear for a
// denormal, whose exponent is then E_MIN; sig zero for a zero), or exp above E_MAX for an
// overflow to infinity.
struct Rounded {
    std::uint64_t sig;
    int exp;
};

// Rounds hi:lo * 2^(exp - 63), with hi's top bit set, to nearest even with P significant bits
// in the exponent range E_MIN..E_MAX. Overflow raises overflow and inexact. A result that is
// tiny after rounding (as if the exponent had no lower bound) and inexact raises underflow.
template <int P, int E_MIN, int E_MAX>
constexpr Rounded round_to(int exp, std::uint64_t hi, std::uint64_t lo)
{
    constexpr int k = 64 - P;
    constexpr std::uint64_t low_mask = k == 0 ? 0 : (std::uint64_t{1} << k) - 1;
    bool tiny = false;
    if (exp < E_MIN) {
        // Only a value just below the smallest normal that rounds up to it is not tiny.
        tiny = !(exp == E_MIN - 1 && (hi | low_mask) == ~std::uint64_t{0} && rounds_up(hi, lo, k));
        shift_right_sticky(hi, lo, E_MIN - exp);
        exp = E_MIN;
    }
    if ((hi & low_mask) != 0 || lo != 0) {
        raise(tiny ? soft_flag::inexact | soft_flag::underflow : soft_flag::inexact);
        bool up = rounds_up(hi, lo, k);
        hi &= ~low_mask;
        if (up) {
            hi += std::uint64_t{1} << k;
            if (hi == 0) {
                hi = integer_bit;
                ++exp;
            }
        }
    }
    if (exp > E_MAX) {
        raise(soft_flag::overflow | soft_flag::inexact);
        return {0, E_MAX + 1};
    }
    return {hi, exp};
}

} // namespace soft

class SoftExtended {
public:
    constexpr SoftExtended() = default;

    // Exact, as loading a double into the register is; a signaling NaN is made quiet and
    // raises invalid.
    CONSOLE_SOFT_EXTENDED_INLINE constexpr SoftExtended(double d) : SoftExtended(from_double(d)) {}
    // The same from a single, without the detour through double; for a single only, so that
    // every other arithmetic type still converts by way of double alone.
    template <std::same_as<float> F>
    CONSOLE_SOFT_EXTENDED_INLINE constexpr SoftExtended(F single) : SoftExtended(from_float(single))
    {}
    constexpr explicit SoftExtended(int i) : SoftExtended(from_int64(i)) {}

    static constexpr SoftExtended from_bits(std::uint16_t sign_exponent, std::uint64_t significand)
    {
        SoftExtended x;
        x.se_ = sign_exponent;
        x.sig_ = significand;
        return x;
    }

    // Exact.
    static constexpr SoftExtended from_int64(long long v)
    {
        if (v == 0) return {};
        bool neg = v < 0;
        std::uint64_t m = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        int lz = std::countl_zero(m);
        return from_bits(static_cast<std::uint16_t>((neg ? 0x8000 : 0) | (63 - lz + soft::bias)),
                         m << lz);
    }

    CONSOLE_SOFT_EXTENDED_INLINE static constexpr SoftExtended from_double(double d)
    {
        auto bits = std::bit_cast<std::uint64_t>(d);
        auto sign = static_cast<std::uint16_t>((bits >> 48) & 0x8000);
        int e = static_cast<int>((bits >> 52) & 0x7ff);
        if (static_cast<unsigned>(e - 1) <
            0x7fe) { // normal: the exponent rebiased, the integer bit made explicit
            return from_bits(static_cast<std::uint16_t>(sign | (e - 1023 + soft::bias)),
                             soft::integer_bit | (bits << 11))
                .known_normal();
        }
        // A constant (a zero to compare with, mostly) is converted where it is used, and so
        // folds away.
        if (__builtin_constant_p(bits)) return unusual_double(bits);
        return from_unusual_double(bits);
    }

    CONSOLE_SOFT_EXTENDED_INLINE static constexpr SoftExtended
    from_unusual_double(std::uint64_t bits)
    {
        return uncarried(unusual_double_out_of_line(bits));
    }

    // Zeros, denormals, infinities and NaNs.
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr SoftExtended unusual_double(std::uint64_t bits)
    {
        auto sign = static_cast<std::uint16_t>((bits >> 48) & 0x8000);
        int e = static_cast<int>((bits >> 52) & 0x7ff);
        std::uint64_t f = bits & ((std::uint64_t{1} << 52) - 1);
        if (e == 0x7ff) {
            if (f == 0) return from_bits(sign | 0x7fff, soft::integer_bit);
            std::uint64_t sig = soft::integer_bit | (f << 11);
            if ((sig & soft::quiet_bit) == 0) {
                soft::raise(soft_flag::invalid);
                sig |= soft::quiet_bit;
            }
            return from_bits(sign | 0x7fff, sig);
        }
        if (e == 0) {
            if (f == 0) return from_bits(sign, 0);
            int lz = std::countl_zero(f);
            return from_bits(static_cast<std::uint16_t>(sign | (63 - lz - 1074 + soft::bias)),
                             f << lz);
        }
        return from_bits(static_cast<std::uint16_t>(sign | (e - 1023 + soft::bias)),
                         soft::integer_bit | (f << 11));
    }

    CONSOLE_SOFT_EXTENDED_INLINE static constexpr SoftExtended from_float(float x)
    {
        auto bits = std::bit_cast<std::uint32_t>(x);
        auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000);
        int e = static_cast<int>((bits >> 23) & 0xff);
        if (static_cast<unsigned>(e - 1) < 0xfe) {
            return from_bits(static_cast<std::uint16_t>(sign | (e - 127 + soft::bias)),
                             soft::integer_bit | (std::uint64_t{bits} << 40))
                .known_normal();
        }
        return uncarried(unusual_float_out_of_line(bits));
    }

    // Zeros, denormals, infinities and NaNs.
    static constexpr SoftExtended unusual_float(std::uint32_t bits)
    {
        auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000);
        int e = static_cast<int>((bits >> 23) & 0xff);
        if (e == 0xff &&
            (bits & 0x7fffff) != 0) { // a NaN keeps its payload; a signaling one is made quiet
            std::uint64_t sig = soft::integer_bit | (std::uint64_t{bits} << 40);
            if ((sig & soft::quiet_bit) == 0) {
                soft::raise(soft_flag::invalid);
                sig |= soft::quiet_bit;
            }
            return from_bits(sign | 0x7fff, sig);
        }
        return from_unusual_double(
            std::bit_cast<std::uint64_t>(static_cast<double>(std::bit_cast<float>(bits))));
    }

    constexpr std::uint16_t sign_exponent() const { return static_cast<std::uint16_t>(se_); }
    constexpr std::uint64_t significand() const { return sig_; }

    // A NaN, or an encoding no operation accepts: unordered even with itself.
    constexpr bool is_nan() const
    {
        return (se_ & 0x7fff) == 0x7fff ? sig_ != soft::integer_bit
                                        : (se_ & 0x7fff) != 0 && (sig_ & soft::integer_bit) == 0;
    }
    constexpr bool is_finite() const { return (se_ & 0x7fff) != 0x7fff; }
    constexpr bool is_zero() const { return (se_ & 0x7fff) == 0 && sig_ == 0; }

    // Rounded to nearest even, with the flags of the hardware's store.
    explicit constexpr operator double() const;
    CONSOLE_SOFT_EXTENDED_INLINE explicit constexpr operator float() const;

    // Exact where long double holds the format (or a wider one); for tests that look at a
    // value through long double.
    operator long double() const;

    CONSOLE_SOFT_EXTENDED_INLINE friend constexpr SoftExtended operator+(SoftExtended a,
                                                                         SoftExtended b)
    {
        if (SoftExtended r; try_add(a, b, r)) return r;
        return general_add(a, b);
    }
    CONSOLE_SOFT_EXTENDED_INLINE friend constexpr SoftExtended operator-(SoftExtended a,
                                                                         SoftExtended b)
    {
        if (SoftExtended r; try_subtract(a, b, r)) return r;
        return general_subtract(a, b);
    }
    CONSOLE_SOFT_EXTENDED_INLINE friend constexpr SoftExtended operator*(SoftExtended a,
                                                                         SoftExtended b)
    {
        if (SoftExtended r; try_multiply(a, b, r)) return r;
        return general_multiply(a, b);
    }
    CONSOLE_SOFT_EXTENDED_INLINE friend constexpr SoftExtended operator/(SoftExtended a,
                                                                         SoftExtended b)
    {
        if (SoftExtended r; try_divide(a, b, r)) return r;
        return general_divide(a, b);
    }

    // The two halves of each operation, for a caller that does more with the unusual cases:
    // the short path, true with the result in r when operands and result are normal numbers
    // (nothing raised but inexact), false with nothing raised otherwise; and the general path,
    // which gives every result.
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr bool try_add([[maybe_unused]] SoftExtended a,
                                                               [[maybe_unused]] SoftExtended b,
                                                               [[maybe_unused]] SoftExtended& r)
    {
#if CONSOLE_SOFT_EXTENDED_WIDE
        return short_add(a, b, 0, r);
#else
        return false;
#endif
    }
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr bool
    try_subtract([[maybe_unused]] SoftExtended a, [[maybe_unused]] SoftExtended b,
                 [[maybe_unused]] SoftExtended& r)
    {
#if CONSOLE_SOFT_EXTENDED_WIDE
        return short_add(a, b, 0x8000, r);
#else
        return false;
#endif
    }
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr bool
    try_multiply([[maybe_unused]] SoftExtended a, [[maybe_unused]] SoftExtended b,
                 [[maybe_unused]] SoftExtended& r)
    {
#if CONSOLE_SOFT_EXTENDED_WIDE
        return short_multiply(a, b, r);
#else
        return false;
#endif
    }
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr bool try_divide([[maybe_unused]] SoftExtended a,
                                                                  [[maybe_unused]] SoftExtended b,
                                                                  [[maybe_unused]] SoftExtended& r)
    {
#if CONSOLE_SOFT_EXTENDED_WIDE
        return short_divide(a, b, r);
#else
        return false;
#endif
    }
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr SoftExtended general_add(SoftExtended a,
                                                                           SoftExtended b)
    {
        return uncarried(add_out_of_line(carried(a), carried(b)));
    }
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr SoftExtended general_subtract(SoftExtended a,
                                                                                SoftExtended b)
    {
        return uncarried(subtract_out_of_line(carried(a), carried(b)));
    }
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr SoftExtended general_multiply(SoftExtended a,
                                                                                SoftExtended b)
    {
        return uncarried(multiply_out_of_line(carried(a), carried(b)));
    }
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr SoftExtended general_divide(SoftExtended a,
                                                                              SoftExtended b)
    {
        return uncarried(divide_out_of_line(carried(a), carried(b)));
    }

    // A change of the sign bit only, whatever the operand, as the hardware's negation.
    friend constexpr SoftExtended operator-(SoftExtended a)
    {
        return from_bits(static_cast<std::uint16_t>(a.se_ ^ 0x8000), a.sig_);
    }

    // Quiet comparisons: a NaN is unordered; only a signaling NaN or an unsupported encoding
    // raises invalid.
    CONSOLE_SOFT_EXTENDED_INLINE friend constexpr bool operator==(SoftExtended a, SoftExtended b)
    {
        return compare(a, b) == std::partial_ordering::equivalent;
    }
    CONSOLE_SOFT_EXTENDED_INLINE friend constexpr std::partial_ordering operator<=>(SoftExtended a,
                                                                                    SoftExtended b)
    {
        return compare(a, b);
    }
    // Against an int, converted exactly (so x == 0 is a test for zero).
    friend constexpr bool operator==(SoftExtended a, int b)
    {
        return b == 0 ? a.is_zero() : a == SoftExtended(b);
    }

    // Truncated toward zero. Out of range, infinite or NaN: the integer indefinite (-2^63)
    // with invalid raised, and `invalid` set.
    friend constexpr long long truncate_to_int64(SoftExtended x, bool& invalid);

private:
    using Parts = soft::Parts;
    using Kind = soft::Kind;

    CONSOLE_SOFT_EXTENDED_INLINE constexpr bool is_normal() const
    {
        return (static_cast<unsigned>(se_ & 0x7fffu) - 1 < 0x7ffe) & static_cast<bool>(sig_ >> 63);
    }

    // Tells the compiler that a value just made is a normal number, where it cannot see that
    // for itself, so that the short path's test of an operand made by a conversion or by
    // another short path folds away.
    CONSOLE_SOFT_EXTENDED_INLINE constexpr SoftExtended known_normal() const
    {
        if (!is_normal()) __builtin_unreachable();
        return *this;
    }

    constexpr Parts parts() const { return soft::unpack(sign_exponent(), sig_); }

    // The default NaN that an invalid operation without NaN operands gives.
    static constexpr SoftExtended indefinite()
    {
        return from_bits(0xffff, soft::integer_bit | soft::quiet_bit);
    }
    static constexpr SoftExtended infinity(bool sign)
    {
        return from_bits(sign ? 0xffff : 0x7fff, soft::integer_bit);
    }
    static constexpr SoftExtended zero(bool sign) { return from_bits(sign ? 0x8000 : 0, 0); }

    static constexpr SoftExtended pack(bool sign, soft::Rounded r)
    {
        if (r.exp > soft::emax) return infinity(sign);
        std::uint16_t s = sign ? 0x8000 : 0;
        if ((r.sig & soft::integer_bit) == 0) return from_bits(s, r.sig); // a denormal or zero
        return from_bits(static_cast<std::uint16_t>(s | (r.exp + soft::bias)), r.sig);
    }

    static constexpr SoftExtended round(bool sign, int exp, std::uint64_t hi, std::uint64_t lo)
    {
        return pack(sign, soft::round_to<64, soft::emin, soft::emax>(exp, hi, lo));
    }

    // The NaN rules of a two-operand operation, for when either operand is a NaN or
    // unsupported: an unsupported operand gives the default NaN; otherwise the NaN with the
    // larger significand wins (so a quiet one beats a signaling one), the positive one on a tie,
    // and the result is made quiet. A signaling NaN raises invalid.
    static constexpr SoftExtended propagate(SoftExtended a, Parts pa, SoftExtended b, Parts pb)
    {
        if (pa.kind == Kind::unsupported || pb.kind == Kind::unsupported) {
            soft::raise(soft_flag::invalid);
            return indefinite();
        }
        bool a_nan = pa.kind == Kind::nan, b_nan = pb.kind == Kind::nan;
        if ((a_nan && (a.sig_ & soft::quiet_bit) == 0) ||
            (b_nan && (b.sig_ & soft::quiet_bit) == 0)) {
            soft::raise(soft_flag::invalid);
        }
        SoftExtended r = a;
        if (!a_nan || (b_nan && (b.sig_ > a.sig_ || (b.sig_ == a.sig_ && pa.sign)))) r = b;
        r.sig_ |= soft::quiet_bit;
        return r;
    }

    // The general paths.
    static constexpr SoftExtended add(SoftExtended a, SoftExtended b, bool subtract);
    static constexpr SoftExtended product(SoftExtended a, SoftExtended b);
    static constexpr SoftExtended quotient(SoftExtended a, SoftExtended b);
    static constexpr std::partial_ordering general_compare(SoftExtended a, SoftExtended b);

    // How a value goes to and from the paths called out of line: as itself, or on WebAssembly
    // as one 128-bit integer, sign and exponent above the significand.
#if CONSOLE_SOFT_EXTENDED_WASM
    using Carried = unsigned __int128;
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr Carried carried(SoftExtended x)
    {
        return (Carried{x.se_} << 64) | x.sig_;
    }
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr SoftExtended uncarried(Carried c)
    {
        return from_bits(static_cast<std::uint16_t>(c >> 64), static_cast<std::uint64_t>(c));
    }
#else
    using Carried = SoftExtended;
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr Carried carried(SoftExtended x) { return x; }
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr SoftExtended uncarried(Carried c) { return c; }
#endif

    // The general paths, called out of line (general_add and the rest) so that the short ones
    // stay small where they are inlined.
    [[gnu::noinline]] static constexpr Carried add_out_of_line(Carried a, Carried b)
    {
        return carried(add(uncarried(a), uncarried(b), false));
    }
    [[gnu::noinline]] static constexpr Carried subtract_out_of_line(Carried a, Carried b)
    {
        return carried(add(uncarried(a), uncarried(b), true));
    }
    [[gnu::noinline]] static constexpr Carried multiply_out_of_line(Carried a, Carried b)
    {
        return carried(product(uncarried(a), uncarried(b)));
    }
    [[gnu::noinline]] static constexpr Carried divide_out_of_line(Carried a, Carried b)
    {
        return carried(quotient(uncarried(a), uncarried(b)));
    }
    [[gnu::noinline]] static constexpr std::partial_ordering compare_out_of_line(Carried a,
                                                                                 Carried b)
    {
        return general_compare(uncarried(a), uncarried(b));
    }
    [[gnu::noinline]] static constexpr std::uint32_t single_out_of_line(Carried x)
    {
        return static_cast<std::uint32_t>(uncarried(x).to_binary<24, -126, 127, 32>());
    }
    [[gnu::noinline]] static constexpr Carried unusual_double_out_of_line(std::uint64_t bits)
    {
        return carried(unusual_double(bits));
    }
    [[gnu::noinline]] static constexpr Carried unusual_float_out_of_line(std::uint32_t bits)
    {
        return carried(unusual_float(bits));
    }

#if CONSOLE_SOFT_EXTENDED_WIDE
    using u128 = unsigned __int128;

    // A biased exponent from 1 to 0x7ffe and the integer bit set, in both operands.
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr bool both_normal(SoftExtended a, SoftExtended b)
    {
        return (static_cast<int>(a.is_normal()) & static_cast<int>(b.is_normal())) != 0;
    }

    // Rounds hi:lo (hi's top bit set) at biased exponent e to 64 bits, to nearest even, into r.
    // False, with nothing raised, when the result is not a normal number: the general path then
    // sees to the overflow or the denormal.
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr bool
    round_normal(unsigned sign, int e, std::uint64_t hi, std::uint64_t lo, SoftExtended& r)
    {
        if (static_cast<unsigned>(e - 1) >= 0x7ffe) return false;
        // Up when lo is above one half, or at one half and hi odd: when lo plus one half less
        // one plus the last bit of hi carries out of 64 bits.
        std::uint64_t m, ignored;
        std::uint64_t up = __builtin_add_overflow(lo, (soft::integer_bit - 1) + (hi & 1), &ignored);
        if (__builtin_add_overflow(hi, up, &m)) { // all ones rounded up
            m = soft::integer_bit;
            if (++e == 0x7fff) return false;
        }
        soft::raise_if(lo != 0, soft_flag::inexact);
        r = from_bits(static_cast<std::uint16_t>(sign | static_cast<unsigned>(e)), m)
                .known_normal();
        return true;
    }

    // a + b, or a - b when negate_b is the sign bit.
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr bool short_add(SoftExtended a, SoftExtended b,
                                                                 unsigned negate_b, SoftExtended& r)
    {
        if (!both_normal(a, b)) return false;
        unsigned sa = a.se_, sb = b.se_ ^ negate_b;
        // x is the operand of the larger magnitude, y the other.
        bool swap =
            (sa & 0x7fff) < (sb & 0x7fff) || ((sa & 0x7fff) == (sb & 0x7fff) && a.sig_ < b.sig_);
        unsigned sx = swap ? sb : sa, sy = swap ? sa : sb;
        std::uint64_t mx = swap ? b.sig_ : a.sig_, my = swap ? a.sig_ : b.sig_;
        int ex = static_cast<int>(sx & 0x7fff), d = ex - static_cast<int>(sy & 0x7fff);
        if (d > 63) return false;
        // y aligned below x, exactly: yh:yl is my * 2^(64 - d).
        std::uint64_t yh = my >> d, yl = my << (63 - d) << 1;
        unsigned sign = sx & 0x8000;
        std::uint64_t hi, lo;
        if (((sx ^ sy) & 0x8000) == 0) {
            lo = yl;
            if (__builtin_add_overflow(mx, yh, &hi)) { // one bit to the right, the lost one sticky
                lo = (lo >> 1) | (lo & 1) | (hi << 63);
                hi = (hi >> 1) | soft::integer_bit;
                ++ex;
            }
            return round_normal(sign, ex, hi, lo, r);
        }
        lo = 0 - yl;
        hi = mx - yh - (yl != 0);
        if (hi == 0) { // x and y within 2^64 of each other: what is left is exact
            if (lo == 0) {
                r = zero(false);
                return true;
            }
            hi = lo;
            lo = 0;
            ex -= 64;
        }
        int lz = std::countl_zero(hi);
        hi = (hi << lz) | (lo >> 1 >> (63 - lz));
        lo <<= lz;
        return round_normal(sign, ex - lz, hi, lo, r);
    }

    // A normal power of two known to the compiler, such as the 2.0 of x * 2.0, by which a product
    // or a quotient is exact: the other operand with its exponent moved.
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr bool is_constant_power_of_two(SoftExtended x)
    {
        return __builtin_constant_p(x.sig_) && x.sig_ == soft::integer_bit;
    }

    // x * 2^n for a normal x, into r with the sign of x times the sign in the sign bit of
    // sign_from; false when the result is not normal.
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr bool scale(SoftExtended x, int n,
                                                             unsigned sign_from, SoftExtended& r)
    {
        int e = static_cast<int>(x.se_ & 0x7fff) + n;
        if (static_cast<unsigned>(e - 1) >= 0x7ffe) return false;
        r = from_bits(static_cast<std::uint16_t>(((x.se_ ^ sign_from) & 0x8000u) |
                                                 static_cast<unsigned>(e)),
                      x.sig_)
                .known_normal();
        return true;
    }

    CONSOLE_SOFT_EXTENDED_INLINE static constexpr bool
    short_multiply(SoftExtended a, SoftExtended b, SoftExtended& r)
    {
        if (!both_normal(a, b)) return false;
        if (is_constant_power_of_two(b))
            return scale(a, static_cast<int>(b.se_ & 0x7fff) - soft::bias, b.se_, r);
        if (is_constant_power_of_two(a))
            return scale(b, static_cast<int>(a.se_ & 0x7fff) - soft::bias, a.se_, r);
        std::uint64_t hi, lo; // the product, from 2^126 up to 2^128
#if CONSOLE_SOFT_EXTENDED_WASM
        multiply(a.sig_, b.sig_, hi, lo);
#else
        u128 p = u128{a.sig_} * b.sig_;
        hi = static_cast<std::uint64_t>(p >> 64);
        lo = static_cast<std::uint64_t>(p);
#endif
        int e =
            static_cast<int>(a.se_ & 0x7fff) + static_cast<int>(b.se_ & 0x7fff) - soft::bias + 1;
        unsigned shift = static_cast<unsigned>(~hi >> 63); // 1 when the top bit is clear
        hi = (hi << shift) | ((lo >> 63) & shift);
        lo <<= shift;
        e -= static_cast<int>(shift);
        return round_normal((a.se_ ^ b.se_) & 0x8000u, e, hi, lo, r);
    }

    // u1:u0 / v for a v with its top bit set and u1 < v.
    CONSOLE_SOFT_EXTENDED_INLINE static constexpr std::uint64_t
    divide_128(std::uint64_t u1, std::uint64_t u0, std::uint64_t v, std::uint64_t& rem)
    {
#if defined(__x86_64__)
        if (!std::is_constant_evaluated()) {
            std::uint64_t q, r;
            asm("divq %4" : "=a"(q), "=d"(r) : "a"(u0), "d"(u1), "rm"(v));
            rem = r;
            return q;
        }
#endif
        return divide(u1, u0, v, rem);
    }

    CONSOLE_SOFT_EXTENDED_INLINE static constexpr bool short_divide(SoftExtended a, SoftExtended b,
                                                                    SoftExtended& r)
    {
        if (!both_normal(a, b)) return false;
        if (is_constant_power_of_two(b))
            return scale(a, soft::bias - static_cast<int>(b.se_ & 0x7fff), b.se_, r);
        // As the general path: 64 quotient bits from the leading one, the remainder telling
        // whether the rest is below, at or above one half.
        std::uint64_t ma = a.sig_, mb = b.sig_;
        unsigned larger = ma >= mb;
        int e = static_cast<int>(a.se_ & 0x7fff) - static_cast<int>(b.se_ & 0x7fff) + soft::bias -
                1 + static_cast<int>(larger);
        std::uint64_t rem;
        std::uint64_t q =
            divide_128(ma >> larger, (ma << 63) & (0 - std::uint64_t{larger}), mb, rem);
        std::uint64_t rest = mb - rem;
        std::uint64_t lo = rem == 0      ? 0
                           : rem > rest  ? soft::integer_bit | 1
                           : rem == rest ? soft::integer_bit
                                         : 1;
        return round_normal((a.se_ ^ b.se_) & 0x8000u, e, q, lo, r);
    }
#endif

    // 64 x 64 -> 128 bits.
    static constexpr void multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& hi,
                                   std::uint64_t& lo)
    {
        std::uint64_t a0 = a & 0xffffffff, a1 = a >> 32, b0 = b & 0xffffffff, b1 = b >> 32;
        std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffff) + (p10 & 0xffffffff);
        lo = (mid << 32) | (p00 & 0xffffffff);
        hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    }

    // u1:u0 / v for a v with its top bit set and u1 < v: the 64-bit quotient and the remainder,
    // in two steps of 32 quotient bits each.
    static constexpr std::uint64_t divide(std::uint64_t u1, std::uint64_t u0, std::uint64_t v,
                                          std::uint64_t& rem)
    {
        constexpr std::uint64_t b = std::uint64_t{1} << 32;
        std::uint64_t vn1 = v >> 32, vn0 = v & 0xffffffff;
        std::uint64_t un1 = u0 >> 32, un0 = u0 & 0xffffffff;
        std::uint64_t q1 = u1 / vn1, rhat = u1 - q1 * vn1;
        while (q1 >= b || q1 * vn0 > ((rhat << 32) | un1)) {
            --q1;
            rhat += vn1;
            if (rhat >= b) break;
        }
        std::uint64_t un21 = (u1 << 32) + un1 - q1 * v;
        std::uint64_t q0 = un21 / vn1;
        rhat = un21 - q0 * vn1;
        while (q0 >= b || q0 * vn0 > ((rhat << 32) | un0)) {
            --q0;
            rhat += vn1;
            if (rhat >= b) break;
        }
        rem = (un21 << 32) + un0 - q0 * v;
        return (q1 << 32) + q0;
    }

    CONSOLE_SOFT_EXTENDED_INLINE static constexpr std::partial_ordering compare(SoftExtended a,
                                                                                SoftExtended b);

    // The bits of the IEEE format with P significant bits and an exponent of W_BITS - P bits
    // (W_BITS being 32 or 64), rounded to nearest even.
    template <int P, int E_MIN, int E_MAX, int W_BITS>
    constexpr std::uint64_t to_binary() const;

    std::uint64_t sig_ = 0;
    // The 16 bits of sign and exponent, held in a full register's width: a narrower member
    // would have each copy of a value merge it into the padding beside it.
    std::uint32_t se_ = 0;
};

constexpr SoftExtended SoftExtended::add(SoftExtended a, SoftExtended b, bool subtract)
{
    Parts x = a.parts(), y = b.parts();
    if (x.kind >= Kind::nan || y.kind >= Kind::nan) return propagate(a, x, b, y);
    y.sign = y.sign != subtract;
    if (x.kind == Kind::infinity || y.kind == Kind::infinity) {
        if (x.kind == y.kind && x.sign != y.sign) {
            soft::raise(soft_flag::invalid);
            return indefinite();
        }
        return infinity(x.kind == Kind::infinity ? x.sign : y.sign);
    }
    if (y.kind == Kind::zero) {
        if (x.kind == Kind::zero) return zero(x.sign && y.sign);
        return round(x.sign, x.exp, x.sig, 0);
    }
    if (x.kind == Kind::zero) return round(y.sign, y.exp, y.sig, 0);

    if (x.exp < y.exp || (x.exp == y.exp && x.sig < y.sig)) {
        Parts t = x;
        x = y;
        y = t;
    }
    std::uint64_t hi = y.sig, lo = 0;
    soft::shift_right_sticky(hi, lo, x.exp - y.exp);
    int exp = x.exp;
    if (x.sign == y.sign) {
        std::uint64_t sum = x.sig + hi;
        if (sum < hi) {
            lo = (lo >> 1) | (lo & 1) | (sum << 63);
            sum = (sum >> 1) | soft::integer_bit;
            ++exp;
        }
        return round(x.sign, exp, sum, lo);
    }
    if (x.exp == y.exp && x.sig == y.sig) return zero(false);
    // x has the larger magnitude, so the difference is positive. With an exponent gap of two
    // or more the sticky bit stays far below the rounding position whatever the normalisation.
    std::uint64_t dlo = 0 - lo;
    std::uint64_t dhi = x.sig - hi - (lo != 0);
    if (dhi == 0) {
        dhi = dlo;
        dlo = 0;
        exp -= 64;
    }
    int lz = std::countl_zero(dhi);
    if (lz != 0) {
        dhi = (dhi << lz) | (dlo >> (64 - lz));
        dlo <<= lz;
        exp -= lz;
    }
    return round(x.sign, exp, dhi, dlo);
}

constexpr SoftExtended SoftExtended::product(SoftExtended a, SoftExtended b)
{
    soft::Parts x = a.parts(), y = b.parts();
    if (x.kind >= Kind::nan || y.kind >= Kind::nan) return SoftExtended::propagate(a, x, b, y);
    bool sign = x.sign != y.sign;
    if (x.kind == Kind::infinity || y.kind == Kind::infinity) {
        if (x.kind == Kind::zero || y.kind == Kind::zero) {
            soft::raise(soft_flag::invalid);
            return SoftExtended::indefinite();
        }
        return SoftExtended::infinity(sign);
    }
    if (x.kind == Kind::zero || y.kind == Kind::zero) return SoftExtended::zero(sign);
    std::uint64_t hi, lo;
    SoftExtended::multiply(x.sig, y.sig, hi, lo);
    int exp = x.exp + y.exp + 1;
    if ((hi & soft::integer_bit) == 0) {
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
        --exp;
    }
    return SoftExtended::round(sign, exp, hi, lo);
}

constexpr SoftExtended SoftExtended::quotient(SoftExtended a, SoftExtended b)
{
    soft::Parts x = a.parts(), y = b.parts();
    if (x.kind >= Kind::nan || y.kind >= Kind::nan) return SoftExtended::propagate(a, x, b, y);
    bool sign = x.sign != y.sign;
    if (x.kind == Kind::infinity) {
        if (y.kind == Kind::infinity) {
            soft::raise(soft_flag::invalid);
            return SoftExtended::indefinite();
        }
        return SoftExtended::infinity(sign);
    }
    if (y.kind == Kind::infinity) return SoftExtended::zero(sign);
    if (y.kind == Kind::zero) {
        if (x.kind == Kind::zero) {
            soft::raise(soft_flag::invalid);
            return SoftExtended::indefinite();
        }
        soft::raise(soft_flag::divide_by_zero);
        return SoftExtended::infinity(sign);
    }
    if (x.kind == Kind::zero) return SoftExtended::zero(sign);
    // The quotient of the significands lies in [1/2, 2): take 64 bits of it from its leading
    // one, then the remainder tells whether the rest is below, at or above one half.
    std::uint64_t q, rem;
    int exp = x.exp - y.exp;
    if (x.sig >= y.sig) {
        q = SoftExtended::divide(x.sig >> 1, x.sig << 63, y.sig, rem);
    } else {
        q = SoftExtended::divide(x.sig, 0, y.sig, rem);
        --exp;
    }
    std::uint64_t lo = 0;
    if (rem != 0) {
        bool above = (rem >> 63) != 0 || (rem << 1) > y.sig;
        bool half = (rem >> 63) == 0 && (rem << 1) == y.sig;
        lo = above || half ? soft::integer_bit : 0;
        if (!half) lo |= 1;
    }
    return SoftExtended::round(sign, exp, q, lo);
}

constexpr std::partial_ordering SoftExtended::compare(SoftExtended a, SoftExtended b)
{
    // Normal numbers and zeros, the usual operands, by sign and then by exponent field and
    // significand together; zeros are equal whatever their signs.
    auto plain = [](SoftExtended x) {
        unsigned e = x.se_ & 0x7fffu;
        return (e - 1 < 0x7ffe && (x.sig_ >> 63) != 0) || (e == 0 && x.sig_ == 0);
    };
    if (plain(a) && plain(b)) {
        bool za = a.is_zero(), zb = b.is_zero();
        if (za && zb) return std::partial_ordering::equivalent;
        bool na = !za && (a.se_ >> 15) != 0, nb = !zb && (b.se_ >> 15) != 0;
        if (na != nb) return na ? std::partial_ordering::less : std::partial_ordering::greater;
        unsigned ea = a.se_ & 0x7fffu, eb = b.se_ & 0x7fffu;
        if (ea == eb && a.sig_ == b.sig_) return std::partial_ordering::equivalent;
        bool smaller = ea < eb || (ea == eb && a.sig_ < b.sig_);
        return smaller != na ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    return compare_out_of_line(carried(a), carried(b));
}

constexpr std::partial_ordering SoftExtended::general_compare(SoftExtended a, SoftExtended b)
{
    Parts x = a.parts(), y = b.parts();
    if (x.kind >= Kind::nan || y.kind >= Kind::nan) {
        bool signaling = x.kind == Kind::unsupported || y.kind == Kind::unsupported ||
                         (x.kind == Kind::nan && (a.sig_ & soft::quiet_bit) == 0) ||
                         (y.kind == Kind::nan && (b.sig_ & soft::quiet_bit) == 0);
        if (signaling) soft::raise(soft_flag::invalid);
        return std::partial_ordering::unordered;
    }
    // Zeros are equal whatever their signs.
    if (x.kind == Kind::zero) x.sign = false;
    if (y.kind == Kind::zero) y.sign = false;
    if (x.sign != y.sign)
        return x.sign ? std::partial_ordering::less : std::partial_ordering::greater;
    auto rank = [](Kind k) { return k == Kind::zero ? 0 : k == Kind::finite ? 1 : 2; };
    std::partial_ordering m = std::partial_ordering::equivalent;
    if (rank(x.kind) != rank(y.kind)) {
        m = rank(x.kind) < rank(y.kind) ? std::partial_ordering::less
                                        : std::partial_ordering::greater;
    } else if (x.kind == Kind::finite && (x.exp != y.exp || x.sig != y.sig)) {
        bool smaller = x.exp < y.exp || (x.exp == y.exp && x.sig < y.sig);
        m = smaller ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    if (x.sign && m != std::partial_ordering::equivalent) {
        m = m == std::partial_ordering::less ? std::partial_ordering::greater
                                             : std::partial_ordering::less;
    }
    return m;
}

template <int P, int E_MIN, int E_MAX, int W_BITS>
constexpr std::uint64_t SoftExtended::to_binary() const
{
    constexpr int frac_bits = P - 1;
    constexpr int exp_bits = W_BITS - P;
    constexpr std::uint64_t sign_bit = std::uint64_t{1} << (W_BITS - 1);
    constexpr std::uint64_t exp_all = ((std::uint64_t{1} << exp_bits) - 1) << frac_bits;
    constexpr std::uint64_t frac_mask = (std::uint64_t{1} << frac_bits) - 1;
    constexpr std::uint64_t quiet = std::uint64_t{1} << (frac_bits - 1);
    Parts x = parts();
    std::uint64_t sign = x.sign ? sign_bit : 0;
    switch (x.kind) {
    case Kind::unsupported: soft::raise(soft_flag::invalid); return sign_bit | exp_all | quiet;
    case Kind::nan:
        // The payload keeps its leading bits; a signaling NaN is made quiet.
        if ((sig_ & soft::quiet_bit) == 0) soft::raise(soft_flag::invalid);
        return sign | exp_all | quiet | ((sig_ >> (64 - P)) & frac_mask);
    case Kind::infinity: return sign | exp_all;
    case Kind::zero: return sign;
    case Kind::finite: break;
    }
    soft::Rounded r = soft::round_to<P, E_MIN, E_MAX>(x.exp, x.sig, 0);
    if (r.exp > E_MAX) return sign | exp_all;
    std::uint64_t frac = (r.sig >> (64 - P)) & frac_mask;
    if ((r.sig & soft::integer_bit) == 0) return sign | frac; // a denormal or zero
    return sign | (static_cast<std::uint64_t>(r.exp - E_MIN + 1) << frac_bits) | frac;
}

constexpr SoftExtended::operator double() const
{
    return std::bit_cast<double>(to_binary<53, -1022, 1023, 64>());
}

constexpr SoftExtended::operator float() const
{
    // A normal number whose single is normal too: 24 bits rounded, the exponent rebiased. The
    // integer bit, added in, raises the exponent field by the one it was set one below, and a
    // rounding that carries out of the fraction carries into the exponent as it should.
    int e = static_cast<int>(se_ & 0x7fff) - soft::bias + 127;
    if (static_cast<unsigned>(e - 1) < 254 && (sig_ >> 63) != 0) {
        std::uint64_t rest = sig_ & ((std::uint64_t{1} << 40) - 1);
        // Up when the rest is above one half, or at one half under an odd last bit: when rest plus
        // that bit plus one half less one reaches bit 40.
        std::uint64_t up = (rest + ((sig_ >> 40) & 1) + ((std::uint64_t{1} << 39) - 1)) >> 40;
        auto bits = static_cast<std::uint32_t>((static_cast<std::uint64_t>(e - 1) << 23) +
                                               (sig_ >> 40) + up);
        if (bits < 0x7f800000) { // not rounded up to infinity
            soft::raise_if(rest != 0, soft_flag::inexact);
            return std::bit_cast<float>(bits | (static_cast<std::uint32_t>(se_ & 0x8000) << 16));
        }
    }
    return std::bit_cast<float>(single_out_of_line(carried(*this)));
}

constexpr long long truncate_to_int64(SoftExtended x, bool& invalid)
{
    using Kind = soft::Kind;
    soft::Parts p = x.parts();
    invalid = false;
    if (p.kind == Kind::zero) return 0;
    if (p.kind == Kind::finite) {
        if (p.exp < 0) {
            soft::raise(soft_flag::inexact);
            return 0;
        }
        if (p.exp < 63) {
            std::uint64_t whole = p.sig >> (63 - p.exp);
            if ((p.sig << (p.exp + 1)) != 0) soft::raise(soft_flag::inexact);
            auto v = static_cast<long long>(whole);
            return p.sign ? -v : v;
        }
        if (p.exp == 63 && p.sign && p.sig == soft::integer_bit)
            return std::numeric_limits<long long>::min();
    }
    invalid = true;
    soft::raise(soft_flag::invalid);
    return std::numeric_limits<long long>::min();
}

inline SoftExtended::operator long double() const
{
    using L = std::numeric_limits<long double>;
    if constexpr (L::digits == 64 && L::max_exponent == 16384) {
        long double r = 0;
        std::memcpy(&r, &sig_, sizeof sig_);
        std::uint16_t se = sign_exponent();
        std::memcpy(reinterpret_cast<unsigned char*>(&r) + sizeof sig_, &se, sizeof se);
        return r;
    } else {
        Parts p = parts();
        long double r;
        switch (p.kind) {
        case Kind::zero: r = 0.0L; break;
        case Kind::infinity: r = L::infinity(); break;
        case Kind::finite: r = std::ldexp(static_cast<long double>(p.sig), p.exp - 63); break;
        default: r = L::quiet_NaN(); break;
        }
        return p.sign ? -r : r;
    }
}

} // namespace console::detail
