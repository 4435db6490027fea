// Runs random operations through SoftExtended and through this machine's x87 long double and
// compares them bit for bit: the result (NaN payloads and signs included) and the exception
// flags (the operations are those of soft_extended_cases.hpp).
//
//   soft-extended-diff [GoogleTest flags] [--digests FILE] [OPERATIONS [SEED]]
//
// With --digests, the hardware's outcomes must also give the digests that FILE keeps, for the
// same operations and seed: the file that soft-extended-digest checks other targets' software
// against.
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
#include <string>

#include "soft_extended_cases.hpp"

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the reference is the x87 long double");

using namespace soft_extended_cases;

namespace {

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
    if (!gives_extended(op)) return {{0, small}, f};
    return {bits_of(static_cast<long double>(r)), f};
}

long long operations = 3000000;
std::uint64_t seed = 20240101;
const char* digests_path = nullptr;

TEST(SoftExtended, AgreesWithTheHardwareBitForBitAndFlagForFlag)
{
    Random r{seed};
    long long per_op[op_count] = {}, failed = 0;
    // How often the edges were reached, by the hardware's account.
    long long raised[5] = {}, nan = 0, infinite = 0, denormal = 0, zero = 0;
    Digests digests;
    for (long long i = 0; i < operations; ++i) {
        Case c = draw(r);
        Outcome want = on_hardware(c.op, c.a, c.b, c.d, c.n);
        Outcome got = in_software(c.op, c.a, c.b, c.d, c.n);
        digests.add(c.op, want);
        ++per_op[c.op];
        for (int k = 0; k < 5; ++k) raised[k] += (want.flags >> k) & 1;
        if (gives_extended(c.op)) {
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
                          op_names[c.op], c.a.se, c.a.sig, c.b.se, c.b.sig, c.d, c.n, want.value.se,
                          want.value.sig, want.flags, got.value.se, got.value.sig, got.flags);
            ADD_FAILURE() << text;
        }
    }
    EXPECT_EQ(failed, 0) << "operations that differ, of " << operations;
    if (digests_path) {
        EXPECT_EQ(digest_text(operations, seed, digests), digest_file(digests_path))
            << "the hardware's digests (left) differ from those of " << digests_path;
    }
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
    int k = 1;
    if (k + 1 < argc && std::strcmp(argv[k], "--digests") == 0) {
        digests_path = argv[k + 1];
        k += 2;
    }
    if (k < argc) operations = std::atoll(argv[k++]);
    if (k < argc) seed = std::strtoull(argv[k], nullptr, 0);
    return RUN_ALL_TESTS();
}
