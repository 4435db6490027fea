// The random operations of the software extended type's differential tests, shared by the
// comparison with the hardware (soft_extended_diff.cpp) and by the digests of their outcomes
// (soft_extended_digest.cpp), which carry that comparison to targets without the hardware.
// The operands are random bit patterns drawn mostly near the edges: zeros and infinities of
// both signs, NaNs quiet and signaling, denormals and pseudo-denormals, the overflow and
// underflow thresholds of the format and of double and float, halfway cases for each rounding,
// and encodings the hardware refuses (unnormals, pseudo-NaNs).
#pragma once

#include <bit>
#include <cinttypes>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "random.hpp"
#include "soft_extended.hpp"

namespace soft_extended_cases {

using console::detail::SoftExtended;
using test_support::Random;
namespace flag = console::detail::soft_flag;

struct Bits {
    std::uint16_t se;
    std::uint64_t sig;
    bool operator==(const Bits&) const = default;
};

inline SoftExtended soft(Bits b) { return SoftExtended::from_bits(b.se, b.sig); }
inline Bits bits_of(SoftExtended x) { return {x.sign_exponent(), x.significand()}; }

constexpr int bias = 16383;
constexpr std::uint64_t top = std::uint64_t{1} << 63;

inline std::uint16_t clamp_exponent(int e)
{
    return static_cast<std::uint16_t>(e < 0 ? 0 : e > 0x7fff ? 0x7fff : e);
}

// A significand with its integer bit, shaped to make rounding interesting.
inline std::uint64_t significand(Random& r)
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

inline int interesting_exponent(Random& r)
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

inline Bits operand(Random& r)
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
inline Bits partner(Random& r, Bits a)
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

inline double random_double(Random& r)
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

inline long long random_int64(Random& r)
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
inline const char* const op_names[op_count] = {"+",        "-",           "*",          "/",
                                               "negate",   "==",          "<=>",        "to double",
                                               "to float", "from double", "from int64", "truncate"};

// Whether the outcome of op is a value of the format (rather than a comparison's answer or the
// bits of a double, a float or an integer).
constexpr bool gives_extended(Op op)
{
    return op != op_eq && op != op_ordered && op != op_to_double && op != op_to_float &&
           op != op_trunc;
}

struct Outcome {
    Bits value; // the extended result, or the bits of a smaller result in sig
    unsigned flags;
    bool operator==(const Outcome&) const = default;
};

inline Outcome in_software(Op op, Bits a, Bits b, double d, long long n)
{
    SoftExtended x = soft(a), y = soft(b), r;
    std::uint64_t small = 0;
    console::detail::soft_flags = 0;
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
    if (!gives_extended(op)) return {{0, small}, f};
    return {bits_of(r), f};
}

// One operation of the run and its operands, drawn in the order the run has always drawn them.
struct Case {
    Op op;
    Bits a, b;
    double d;
    long long n;
};

inline Case draw(Random& r)
{
    Case c;
    c.op = static_cast<Op>(r.below(op_count));
    c.a = operand(r);
    c.b = partner(r, c.a);
    if (r.below(2)) {
        Bits t = c.a;
        c.a = c.b;
        c.b = t;
    }
    c.d = random_double(r);
    c.n = random_int64(r);
    return c;
}

// The outcomes of a run, a digest for each kind of operation: FNV-1a over each outcome's
// sign and exponent, significand and flags, in the order of the run.
struct Digests {
    std::uint64_t hash[op_count];
    long long count[op_count] = {};

    Digests()
    {
        for (std::uint64_t& h : hash) h = 0xcbf29ce484222325;
    }
    void add(Op op, const Outcome& o)
    {
        std::uint64_t words[3] = {o.value.se, o.value.sig, o.flags};
        std::uint64_t& h = hash[op];
        for (std::uint64_t w : words) {
            for (int k = 0; k < 8; ++k) {
                h ^= (w >> (8 * k)) & 0xff;
                h *= 0x100000001b3;
            }
        }
        ++count[op];
    }
};

// The digests as the file of the hardware's keeps them: a line with the run's size and seed,
// then a line for each kind of operation, its name, digest and count.
inline std::string digest_text(long long operations, std::uint64_t seed, const Digests& d)
{
    char line[128];
    std::snprintf(line, sizeof line, "operations %lld seed %" PRIu64 "\n", operations, seed);
    std::string text = line;
    for (int k = 0; k < op_count; ++k) {
        std::snprintf(line, sizeof line, "%s %016" PRIx64 " %lld\n", op_names[k], d.hash[k],
                      d.count[k]);
        text += line;
    }
    return text;
}

// The lines of a file of digests but its comments (lines that start with #); empty when the
// file cannot be read.
inline std::string digest_file(const char* path)
{
    std::FILE* f = std::fopen(path, "r");
    if (!f) return {};
    std::string text;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (line[0] != '#') text += line;
    std::fclose(f);
    return text;
}

} // namespace soft_extended_cases
