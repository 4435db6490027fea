// SoftExtended on its own, on any machine: roundings, edges, NaN rules and flags worked out by
// hand. (On x86 soft-extended-diff also checks it against the hardware.)
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>

#include "soft_extended.hpp"

using console::detail::SoftExtended;
namespace flag = console::detail::soft_flag;

namespace {

struct Bits {
    std::uint16_t se;
    std::uint64_t sig;
    bool operator==(const Bits&) const = default;
};

std::ostream& operator<<(std::ostream& os, Bits b)
{
    char s[32];
    std::snprintf(s, sizeof s, "%04x:%016llx", b.se, static_cast<unsigned long long>(b.sig));
    return os << s;
}

SoftExtended x(Bits b) { return SoftExtended::from_bits(b.se, b.sig); }
Bits bits(SoftExtended v) { return {v.sign_exponent(), v.significand()}; }

constexpr std::uint64_t top = std::uint64_t{1} << 63;
constexpr Bits one{0x3fff, top}, minus_one{0xbfff, top}, three{0x4000, 0xc000000000000000};
constexpr Bits zero{0, 0}, minus_zero{0x8000, 0}, infinity{0x7fff, top},
    minus_infinity{0xffff, top};
constexpr Bits largest{0x7ffe, ~std::uint64_t{0}}, smallest_normal{0x0001, top},
    smallest_denormal{0, 1};
constexpr Bits indefinite{0xffff, 0xc000000000000000};

// Runs f with the flags cleared; gives the flags it raised.
template <class F>
unsigned flags_of(F f)
{
    console::detail::soft_flags = 0;
    f();
    return console::detail::soft_flags;
}

enum Op { add, sub, mul, div };

struct Case {
    const char* name;
    Op op;
    Bits a, b, result;
    unsigned flags;
};

TEST(SoftExtended, ArithmeticRoundsToNearestEvenWithTheHardwareFlags)
{
    const Case cases[] = {
        {"1/3", div, one, three, {0x3ffd, 0xaaaaaaaaaaaaaaab}, flag::inexact},
        {"2/3", div, {0x4000, top}, three, {0x3ffe, 0xaaaaaaaaaaaaaaab}, flag::inexact},
        {"3*(1/3) is 1", mul, three, {0x3ffd, 0xaaaaaaaaaaaaaaab}, one, flag::inexact},
        // 2^-64 is half an ulp of 1: the tie goes to the even neighbour, down here, up there.
        {"1 + 2^-64", add, one, {0x3fbf, top}, one, flag::inexact},
        {"(1 + 2^-63) + 2^-64",
         add,
         {0x3fff, top | 1},
         {0x3fbf, top},
         {0x3fff, top | 2},
         flag::inexact},
        {"(1 + 2^-63) - 1", sub, {0x3fff, top | 1}, one, {0x3fc0, top}, 0},
        {"-3 - -3 is +0", sub, {0xc000, 0xc000000000000000}, {0xc000, 0xc000000000000000}, zero, 0},
        {"-0 + -0", add, minus_zero, minus_zero, minus_zero, 0},
        {"-0 - +0", sub, minus_zero, zero, minus_zero, 0},
        // Overflow, also by a tie at the top of the range.
        {"largest * 2", mul, largest, {0x4000, top}, infinity, flag::overflow | flag::inexact},
        {"largest + half an ulp",
         add,
         largest,
         {0x7fbe, top},
         infinity,
         flag::overflow | flag::inexact},
        {"largest + less than half", add, largest, {0x7fbd, top}, largest, flag::inexact},
        // Underflow: an exact denormal raises nothing; a rounded one raises underflow.
        {"smallest normal / 2", div, smallest_normal, {0x4000, top}, {0, top >> 1}, 0},
        {"smallest denormal * 0.5",
         mul,
         smallest_denormal,
         {0x3ffe, top},
         zero,
         flag::underflow | flag::inexact},
        {"smallest denormal * 0.75",
         mul,
         smallest_denormal,
         {0x3ffe, 0xc000000000000000},
         smallest_denormal,
         flag::underflow | flag::inexact},
        {"pseudo-denormal * 1", mul, {0, top}, one, smallest_normal, 0},
        // Division by zero and the invalid operations.
        {"1 / 0", div, one, zero, infinity, flag::divide_by_zero},
        {"-1 / +0", div, minus_one, zero, minus_infinity, flag::divide_by_zero},
        {"inf / 0", div, infinity, zero, infinity, 0},
        {"0 / 0", div, zero, zero, indefinite, flag::invalid},
        {"inf - inf", sub, infinity, infinity, indefinite, flag::invalid},
        {"0 * -inf", mul, zero, minus_infinity, indefinite, flag::invalid},
        // NaNs: a quiet one passes; a signaling one is made quiet and raises invalid; of two
        // the larger significand wins, the positive one on a tie.
        {"qNaN + 1", add, {0x7fff, 0xc000000000000001}, one, {0x7fff, 0xc000000000000001}, 0},
        {"1 - sNaN", sub, one, {0xffff, top | 1}, {0xffff, 0xc000000000000001}, flag::invalid},
        {"qNaN * larger qNaN",
         mul,
         {0x7fff, 0xc000000000000002},
         {0xffff, 0xc000000000000005},
         {0xffff, 0xc000000000000005},
         0},
        {"sNaN / qNaN",
         div,
         {0x7fff, top | 7},
         {0xffff, 0xc000000000000001},
         {0xffff, 0xc000000000000001},
         flag::invalid},
        {"equal NaNs",
         add,
         {0xffff, 0xc000000000000003},
         {0x7fff, 0xc000000000000003},
         {0x7fff, 0xc000000000000003},
         0},
        // An unnormal is refused, even next to a NaN.
        {"unnormal + 1", add, {0x3fff, top >> 1}, one, indefinite, flag::invalid},
        {"unnormal + qNaN",
         add,
         {0x3fff, top >> 1},
         {0x7fff, 0xc000000000000001},
         indefinite,
         flag::invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoftExtended r;
        unsigned f = flags_of([&] {
            switch (c.op) {
            case add: r = x(c.a) + x(c.b); break;
            case sub: r = x(c.a) - x(c.b); break;
            case mul: r = x(c.a) * x(c.b); break;
            case div: r = x(c.a) / x(c.b); break;
            }
        });
        EXPECT_EQ(bits(r), c.result);
        EXPECT_EQ(f, c.flags);
    }
}

TEST(SoftExtended, StoresRoundOnceFromTheFullSignificand)
{
    // 1 + 2^-24 + 2^-60: to float it is above the halfway point and rounds up; by way of a
    // double it would first become 1 + 2^-24, a tie, and then round down to 1.
    SoftExtended v = x({0x3fff, 0x8000008000000008});
    unsigned f = flags_of([&] { EXPECT_EQ(static_cast<float>(v), 0x1.000002p0f); });
    EXPECT_EQ(f, flag::inexact);
    EXPECT_EQ(static_cast<double>(v), 0x1.000001p0);
    EXPECT_EQ(static_cast<double>(x({0x3ffd, 0xaaaaaaaaaaaaaaab})), 0x1.5555555555555p-2);

    // The largest float, and the halfway point above it that rounds to infinity.
    EXPECT_EQ(static_cast<float>(x({0x407e, 0xffffff0000000000})),
              std::numeric_limits<float>::max());
    f = flags_of([&] { EXPECT_EQ(static_cast<float>(x({0x407e, 0xffffff8000000000})), INFINITY); });
    EXPECT_EQ(f, flag::overflow | flag::inexact);
    f = flags_of([&] {
        EXPECT_EQ(static_cast<float>(x({0x407e, 0xffffff7fffffffff})),
                  std::numeric_limits<float>::max());
    });
    EXPECT_EQ(f, flag::inexact);

    // 1.5 * 2^-149 lies halfway between the two smallest float denormals: the even one.
    f = flags_of([&] {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(x({0x3f6a, 0xc000000000000000}))),
                  2u);
    });
    EXPECT_EQ(f, flag::underflow | flag::inexact);

    // NaNs keep the leading bits of their payload; an unnormal becomes the default NaN.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(x({0x7fff, 0xc000000000000001}))),
              0x7fc00000u);
    f = flags_of([&] {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(x({0xffff, 0xa000000000000000}))),
                  0xffe00000u);
    });
    EXPECT_EQ(f, flag::invalid);
    f = flags_of([&] {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(x({0x3fff, top >> 1}))),
                  0xfff8000000000000u);
    });
    EXPECT_EQ(f, flag::invalid);
}

TEST(SoftExtended, LoadsAreExact)
{
    EXPECT_EQ(bits(SoftExtended(0x1p-1074)), (Bits{0x3bcd, top}));
    EXPECT_EQ(bits(SoftExtended(std::numeric_limits<double>::max())),
              (Bits{0x43fe, 0xfffffffffffff800}));
    EXPECT_EQ(bits(SoftExtended(-0.0)), minus_zero);
    EXPECT_EQ(bits(SoftExtended(-INFINITY)), minus_infinity);
    unsigned f = flags_of([] {
        EXPECT_EQ(bits(SoftExtended(std::bit_cast<double>(std::uint64_t{0x7ff0000000000001}))),
                  (Bits{0x7fff, 0xc000000000000800}));
    });
    EXPECT_EQ(f, flag::invalid);
    EXPECT_EQ(bits(SoftExtended::from_int64(std::numeric_limits<long long>::min())),
              (Bits{0xc03e, top}));
    EXPECT_EQ(bits(SoftExtended::from_int64(-1)), (Bits{0xbfff, top}));
    EXPECT_EQ(bits(SoftExtended(3)), three);
}

TEST(SoftExtended, TruncationToSixtyFourBits)
{
    struct {
        Bits in;
        long long out;
        unsigned flags;
    } const cases[] = {
        {{0x403d, ~std::uint64_t{0}},
         std::numeric_limits<long long>::max(),
         flag::inexact},                                                           // 2^63 - 0.5
        {{0xc03e, top}, std::numeric_limits<long long>::min(), 0},                 // -2^63
        {{0x403e, top}, std::numeric_limits<long long>::min(), flag::invalid},     // 2^63
        {{0xc03e, top | 1}, std::numeric_limits<long long>::min(), flag::invalid}, // -2^63 - 1
        {{0xbffe, 0xc000000000000000}, 0, flag::inexact},                          // -0.75
        {{0xc000, 0xe000000000000000}, -3, flag::inexact},                         // -3.5
        {{0x7fff, 0xc000000000000000}, std::numeric_limits<long long>::min(), flag::invalid}, // NaN
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        bool invalid = false;
        unsigned f = flags_of([&] { EXPECT_EQ(truncate_to_int64(x(c.in), invalid), c.out); });
        EXPECT_EQ(f, c.flags);
        EXPECT_EQ(invalid, (c.flags & flag::invalid) != 0);
    }
}

TEST(SoftExtended, ComparisonsAreQuietAndZerosEqual)
{
    EXPECT_TRUE(x(zero) == x(minus_zero));
    EXPECT_TRUE(x(smallest_denormal) > x(minus_zero));
    EXPECT_TRUE(x({0, top}) == x(smallest_normal)); // a pseudo-denormal is the same value
    EXPECT_TRUE(x(minus_infinity) < x({0xfffe, ~std::uint64_t{0}}));
    EXPECT_TRUE(x(minus_one) < x(one));
    EXPECT_TRUE(x({0xbfff, top | 1}) < x(minus_one));
    SoftExtended nan = x({0x7fff, 0xc000000000000000});
    unsigned f = flags_of([&] {
        EXPECT_FALSE(nan == nan);
        EXPECT_EQ(nan <=> x(one), std::partial_ordering::unordered);
    });
    EXPECT_EQ(f, 0u);
    f = flags_of([&] { EXPECT_FALSE(x({0x7fff, top | 1}) == x(one)); });
    EXPECT_EQ(f, flag::invalid);
    EXPECT_TRUE(nan.is_nan());
    EXPECT_TRUE(x({0x3fff, 0}).is_nan()); // unsupported encodings compare unordered too
    EXPECT_FALSE(x(infinity).is_nan());
}

// A factor of 2 or 1/2 written in the source is known to the compiler, which then moves the
// exponent instead of multiplying or dividing: the same results and flags as with the factor
// known only at run time, at the edges of the range and for the operands the general path takes.
TEST(SoftExtended, ConstantPowersOfTwoScaleAsAnyFactorDoes)
{
    const Bits operands[] = {one,
                             minus_one,
                             three,
                             largest,
                             {0xfffe, top},
                             smallest_normal,
                             {0x8001, top | 1},
                             {0x0001, ~std::uint64_t{0}},
                             smallest_denormal,
                             zero,
                             minus_zero,
                             infinity,
                             indefinite,
                             {0x7fff, top | 1},
                             {0x3fff, 0}};
    volatile double two_at_run_time = 2.0, half_at_run_time = 0.5;
    for (Bits a : operands) {
        SCOPED_TRACE(testing::Message() << a);
        SoftExtended two = two_at_run_time, half = half_at_run_time;
        auto outcome = [](auto f) {
            SoftExtended r;
            unsigned flags = flags_of([&] { r = f(); });
            return std::pair{bits(r), flags};
        };
        EXPECT_EQ(outcome([&] { return x(a) * SoftExtended(2.0); }),
                  outcome([&] { return x(a) * two; }));
        EXPECT_EQ(outcome([&] { return SoftExtended(2.0) * x(a); }),
                  outcome([&] { return two * x(a); }));
        EXPECT_EQ(outcome([&] { return x(a) * SoftExtended(0.5); }),
                  outcome([&] { return x(a) * half; }));
        EXPECT_EQ(outcome([&] { return x(a) / SoftExtended(2.0); }),
                  outcome([&] { return x(a) / two; }));
        EXPECT_EQ(outcome([&] { return x(a) / SoftExtended(0.5); }),
                  outcome([&] { return x(a) / half; }));
    }
}

// Usable in constant expressions, without touching the flags.
constexpr SoftExtended third = SoftExtended(1.0) / SoftExtended(3.0);
static_assert(third.significand() == 0xaaaaaaaaaaaaaaab && third.sign_exponent() == 0x3ffd);
static_assert(static_cast<float>(SoftExtended(75000.0)) == 75000.0f);
static_assert(static_cast<double>(SoftExtended(0.1)) == 0.1);
static_assert(static_cast<double>(SoftExtended(1e16) + SoftExtended(1.0) - SoftExtended(1e16)) ==
              1.0);

} // namespace
