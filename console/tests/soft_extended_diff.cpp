// Runs random operations through SoftExtended and through this machine's x87 long double and
// compares them bit for bit: the result (NaN payloads and signs included) and the exception
// flags. The operands are random bit patterns drawn mostly near the edges: zeros and
// infinities of both signs, NaNs quiet and signaling, denormals and pseudo-denormals, the
// overflow and underflow thresholds of the format and of double and float, halfway cases for
// each rounding, and encodings the hardware refuses (unnormals, pseudo-NaNs).
//
//   soft-extended-diff [GoogleTest flags] [OPERATIONS [SEED]]
//
// Comparisons are checked for their result; for == the flags too (a quiet comparison). The
// ordered comparisons' flags are left out: the compiler picks a signaling or a quiet compare
// instruction for them, so the hardware's flags there say more about the compiler than the
// format.
#include <gtest/gtest.h>

#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "random.hpp"
#include "soft_extended.hpp"

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the reference is the x87 long double");

using console::detail::SoftExtended;
using test_support::Random;
namespace flag = console::detail::soft_flag;

namespace {

struct Bits {
    std::uint16_t se;
    std::uint64_t sig;
    bool operator==(const Bits&) const = default;
};

long double hard(Bits b)
{
    long double x = 0;
    std::memcpy(&x, &b.sig, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &b.se, 2);
    return x;
}

Bits bits_of(long double x)
{
    Bits b;
    std::memcpy(&b.sig, &x, 8);
    std::memcpy(&b.se, reinterpret_cast<unsigned char*>(&x) + 8, 2);
    return b;
}

SoftExtended soft(Bits b) { return SoftExtended::from_bits(b.se, b.sig); }
Bits bits_of(SoftExtended x) { return {x.sign_exponent(), x.significand()}; }

unsigned hardware_flags()
{
    int f = std::fetestexcept(FE_ALL_EXCEPT);
    return (f & FE_INVALID ? flag::invalid : 0) | (f & FE_DIVBYZERO ? flag::divide_by_zero : 0) |
           (f & FE_OVERFLOW ? flag::overflow : 0) | (f & FE_UNDERFLOW ? flag::underflow : 0) |
           (f & FE_INEXACT ? flag::inexact : 0);
}

void clear_flags()
{
    std::feclearexcept(FE_ALL_EXCEPT);
    console::detail::soft_flags = 0;
}

constexpr int bias = 16383;
constexpr std::uint64_t top = std::uint64_t{1} << 63;

std::uint16_t clamp_exponent(int e)
{
    return static_cast<std::uint16_t>(e < 0 ? 0 : e > 0x7fff ? 0x7fff : e);
}

// A significand with its integer bit, shaped to make rounding interesting.
std::uint64_t significand(Random& r)
{
    std::uint64_t x = r.next();
    switch (r.below(10)) {
    case 0: return top;
    case 1: return ~std::uint64_t{0};
    case 2: { // a short significand, exact in fewer bits
        int keep = r.between(1, 63);
        return (x | top) & ~(~std::uint64_t{0} >> keep);
    }
    case 3: { // a halfway case for 24, 53 or 64 bits (the last one after a shift)
        int p = r.below(3) == 0 ? 24 : r.below(2) ? 53 : r.between(2, 63);
        std::uint64_t kept = (x | top) & ~(~std::uint64_t{0} >> p);
        std::uint64_t half = std::uint64_t{1} << (63 - p);
        int nudge = r.between(-1, 1);
        return kept + half + static_cast<std::uint64_t>(nudge);
    }
    case 4: { // a long run of ones or zeros below the leading bits
        int p = r.between(1, 63);
        std::uint64_t kept = (x | top) & ~(~std::uint64_t{0} >> p);
        return r.below(2) ? kept | (~std::uint64_t{0} >> p) : kept | 1;
    }
    default: return x | top;
    }
}

int interesting_exponent(Random& r)
{
    switch (r.below(16)) {
    case 0: return 0;
    case 1: return r.between(1, 3);
    case 2: return r.between(0x7ffc, 0x7ffe);
    case 3: return 0x7fff;
    case 4: return bias + r.between(1020, 1025);   // double overflow
    case 5: return bias + r.between(-1077, -1020); // double denormals
    case 6: return bias + r.between(125, 129);     // float overflow
    case 7: return bias + r.between(-152, -124);   // float denormals
    case 8: return bias + r.between(60, 65);       // the 64-bit integer range
    case 9: return bias + r.between(-8195, -8189); // squares near the bottom
    case 10: return bias + r.between(8189, 8195);  // squares near the top
    case 11: return r.between(1, 0x7ffe);
    default: return bias + r.between(-70, 70);
    }
}

Bits operand(Random& r)
{
    std::uint16_t sign = r.below(2) ? 0x8000 : 0;
    int e = interesting_exponent(r);
    std::uint64_t sig = significand(r);
    if (e == 0x7fff) {
        switch (r.below(4)) {
        case 0: sig = top; break; // infinity
        case 1:
            sig = top | (std::uint64_t{1} << 62) | (r.below(2) ? r.next() : 0);
            break;                                        // quiet NaN
        case 2: sig = top | ((r.next() >> 2) | 1); break; // signaling NaN
        default: break;                                   // whatever the significand says
        }
    } else if (e == 0) {
        // Zero, a denormal, or (integer bit set) a pseudo-denormal.
        sig = r.below(4) == 0 ? 0 : r.next() >> r.below(64);
        if (r.below(8) == 0) sig |= top;
    }
    if (r.below(64) == 0) sig &= ~top; // unnormals, pseudo-infinities and pseudo-NaNs
    return {static_cast<std::uint16_t>(sign | e), sig};
}

// A second operand chosen against the first: an exponent that puts the sum's alignment, the
// product or the quotient near an edge (half an ulp away, the top of the range, the smallest
// normal and below), with a significand equal to the first's, next to it, or unrelated.
Bits partner(Random& r, Bits a)
{
    if (r.below(8) == 0) return operand(r);
    int ea = a.se & 0x7fff;
    int e;
    switch (r.below(8)) {
    case 0: e = ea; break;
    case 1: e = ea + r.between(-3, 3); break;
    case 2: e = ea - r.between(62, 66); break;
    case 3: e = ea + r.between(-130, 130); break;
    case 4: e = 2 * bias + 16383 - ea + r.between(-2, 1); break;  // a product near the top
    case 5: e = 2 * bias - 16382 - ea - r.between(-2, 66); break; // a product near the bottom
    case 6: e = ea - 16383 + r.between(-1, 2); break;             // a quotient near the top
    default: e = ea + 16382 + r.between(-2, 66); break;           // a quotient near the bottom
    }
    std::uint64_t sig;
    switch (r.below(5)) {
    case 0: sig = a.sig; break;
    case 1: sig = a.sig + static_cast<std::uint64_t>(r.between(-2, 2)); break;
    case 2: sig = ~a.sig | top; break;
    case 3:
        sig = r.below(2) ? top + static_cast<std::uint64_t>(r.below(3))
                         : ~std::uint64_t{0} - r.below(3);
        break;
    default: sig = significand(r); break;
    }
    std::uint16_t sign = r.below(2) ? 0x8000 : 0;
    return {static_cast<std::uint16_t>(sign | clamp_exponent(e)), sig};
}

double random_double(Random& r)
{
    std::uint64_t sign = r.below(2) ? std::uint64_t{1} << 63 : 0;
    std::uint64_t e;
    switch (r.below(5)) {
    case 0: e = 0; break;
    case 1: e = 0x7ff; break;
    case 2: e = static_cast<std::uint64_t>(r.between(1, 3)); break;
    default: e = static_cast<std::uint64_t>(r.between(1, 0x7fe)); break;
    }
    std::uint64_t f = r.next() >> (12 + r.below(2) * r.below(52));
    if (r.below(4) == 0) f = 0;
    return std::bit_cast<double>(sign | (e << 52) | f);
}

long long random_int64(Random& r)
{
    switch (r.below(6)) {
    case 0: return std::numeric_limits<long long>::min();
    case 1: return static_cast<long long>(r.between(-2, 2));
    default: return static_cast<long long>(r.next() >> r.below(64));
    }
}

enum Op {
    op_add,
    op_sub,
    op_mul,
    op_div,
    op_neg,
    op_eq,
    op_ordered,
    op_to_double,
    op_to_float,
    op_from_double,
    op_from_int64,
    op_trunc,
    op_count
};
const char* const op_names[op_count] = {"+",        "-",           "*",          "/",
                                        "negate",   "==",          "<=>",        "to double",
                                        "to float", "from double", "from int64", "truncate"};

struct Outcome {
    Bits value; // the extended result, or the bits of a smaller result in sig
    unsigned flags;
    bool operator==(const Outcome&) const = default;
};

// Each hardware operation reads its operands from volatile memory and writes its result back
// to it, so the flags read afterwards belong to that one operation.
Outcome on_hardware(Op op, Bits a, Bits b, double d, long long n)
{
    volatile long double x = hard(a), y = hard(b);
    volatile long double r = 0;
    volatile std::uint64_t small = 0;
    clear_flags();
    switch (op) {
    case op_add: r = x + y; break;
    case op_sub: r = x - y; break;
    case op_mul: r = x * y; break;
    case op_div: r = x / y; break;
    case op_neg: r = -x; break;
    case op_eq: small = x == y; break;
    case op_ordered: {
        long double u = x, v = y;
        auto c = u <=> v;
        small = c < 0 ? 1 : c > 0 ? 2 : c == 0 ? 3 : 4;
        std::feclearexcept(FE_ALL_EXCEPT);
        break;
    }
    case op_to_double: {
        volatile double t = static_cast<double>(x);
        small = std::bit_cast<std::uint64_t>(static_cast<double>(t));
        break;
    }
    case op_to_float: {
        volatile float t = static_cast<float>(x);
        small = std::bit_cast<std::uint32_t>(static_cast<float>(t));
        break;
    }
    case op_from_double: {
        volatile double t = d;
        r = t;
        break;
    }
    case op_from_int64: {
        volatile long long t = n;
        r = static_cast<long double>(t);
        break;
    }
    case op_trunc: {
        std::fesetround(FE_TOWARDZERO);
        std::feclearexcept(FE_ALL_EXCEPT);
        small = static_cast<std::uint64_t>(std::llrint(x));
        unsigned f = hardware_flags();
        std::fesetround(FE_TONEAREST);
        return {{0, small}, f};
    }
    case op_count: break;
    }
    unsigned f = hardware_flags();
    if (op == op_eq || op == op_ordered || op == op_to_double || op == op_to_float)
        return {{0, small}, f};
    return {bits_of(static_cast<long double>(r)), f};
}

Outcome in_software(Op op, Bits a, Bits b, double d, long long n)
{
    SoftExtended x = soft(a), y = soft(b), r;
    std::uint64_t small = 0;
    clear_flags();
    switch (op) {
    case op_add: r = x + y; break;
    case op_sub: r = x - y; break;
    case op_mul: r = x * y; break;
    case op_div: r = x / y; break;
    case op_neg: r = -x; break;
    case op_eq: small = x == y; break;
    case op_ordered: {
        auto c = x <=> y;
        small = c < 0 ? 1 : c > 0 ? 2 : c == 0 ? 3 : 4;
        console::detail::soft_flags = 0;
        break;
    }
    case op_to_double: small = std::bit_cast<std::uint64_t>(static_cast<double>(x)); break;
    case op_to_float: small = std::bit_cast<std::uint32_t>(static_cast<float>(x)); break;
    case op_from_double: r = SoftExtended(d); break;
    case op_from_int64: r = SoftExtended::from_int64(n); break;
    case op_trunc: {
        bool invalid;
        small = static_cast<std::uint64_t>(truncate_to_int64(x, invalid));
        break;
    }
    case op_count: break;
    }
    unsigned f = console::detail::soft_flags;
    if (op == op_eq || op == op_ordered || op == op_to_double || op == op_to_float ||
        op == op_trunc)
        return {{0, small}, f};
    return {bits_of(r), f};
}

long long operations = 3000000;
std::uint64_t seed = 20240101;

TEST(SoftExtended, AgreesWithTheHardwareBitForBitAndFlagForFlag)
{
    Random r{seed};
    long long per_op[op_count] = {}, failed = 0;
    // How often the edges were reached, by the hardware's account.
    long long raised[5] = {}, nan = 0, infinite = 0, denormal = 0, zero = 0;
    for (long long i = 0; i < operations; ++i) {
        auto op = static_cast<Op>(r.below(op_count));
        Bits a = operand(r);
        Bits b = partner(r, a);
        if (r.below(2)) {
            Bits t = a;
            a = b;
            b = t;
        }
        double d = random_double(r);
        long long n = random_int64(r);
        Outcome want = on_hardware(op, a, b, d, n);
        Outcome got = in_software(op, a, b, d, n);
        ++per_op[op];
        for (int k = 0; k < 5; ++k) raised[k] += (want.flags >> k) & 1;
        if (op != op_eq && op != op_ordered && op != op_to_double && op != op_to_float &&
            op != op_trunc) {
            int e = want.value.se & 0x7fff;
            nan += e == 0x7fff && want.value.sig != top;
            infinite += e == 0x7fff && want.value.sig == top;
            denormal += e == 0 && want.value.sig != 0;
            zero += e == 0 && want.value.sig == 0;
        }
        if (want == got) continue;
        if (++failed <= 20) {
            char text[512];
            std::snprintf(text, sizeof text,
                          "mismatch: %s  a=%04x:%016" PRIx64 "  b=%04x:%016" PRIx64
                          "  d=%a  n=%lld\n"
                          "  hardware %04x:%016" PRIx64 " flags %02x\n  software %04x:%016" PRIx64
                          " flags %02x",
                          op_names[op], a.se, a.sig, b.se, b.sig, d, n, want.value.se,
                          want.value.sig, want.flags, got.value.se, got.value.sig, got.flags);
            ADD_FAILURE() << text;
        }
    }
    EXPECT_EQ(failed, 0) << "operations that differ, of " << operations;
    std::printf("operations:");
    for (int k = 0; k < op_count; ++k)
        std::printf(" %s %lld%s", op_names[k], per_op[k], k + 1 < op_count ? "," : "\n");
    std::printf("flags raised: invalid %lld, divide by zero %lld, overflow %lld, underflow %lld, "
                "inexact %lld\n",
                raised[0], raised[1], raised[2], raised[3], raised[4]);
    std::printf("extended results: NaN %lld, infinite %lld, denormal %lld, zero %lld\n", nan,
                infinite, denormal, zero);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) operations = std::atoll(argv[1]);
    if (argc > 2) seed = std::strtoull(argv[2], nullptr, 0);
    return RUN_ALL_TESTS();
}
