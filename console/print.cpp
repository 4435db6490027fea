// Formatted printing: %d, %Nd, %f, %c, %s and literal text.
#include <cstdint>
#include <cstring>

#include "decimal.hpp"
#include "io.hpp"
#include "streams.hpp"

namespace console::detail {

namespace {

void put_integer(int v, int width)
{
    char buf[16];
    char* end = buf + sizeof buf;
    char* p = decimal(v, end);
    int len = static_cast<int>(end - p);
    while (len < width && p > buf) {
        *--p = ' ';
        ++len;
    }
    put(p, static_cast<std::size_t>(len));
}

// %f of a single value widened to double: the exact binary value rounded to six decimals,
// ties to even, with a minus sign whenever the sign bit is set (-0.000000 for a small negative).
void put_fixed6(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    bool negative = bits >> 31;
    int biased = static_cast<int>((bits >> 23) & 0xff);
    std::uint32_t fraction = bits & 0x7fffff;

    char buf[64];
    char* end = buf + sizeof buf;
    char* p;
    if (biased == 0xff) {
        const char* word = fraction ? "nan" : "inf";
        p = end - 3;
        std::memcpy(p, word, 3);
    } else {
        std::uint64_t m = biased ? (fraction | 0x800000u) : fraction;
        int e2 = biased ? biased - 150 : -149; // the value is m * 2^e2
        if (e2 >= 0) {
            // A whole number: no fraction to round.
            unsigned __int128 whole = static_cast<unsigned __int128>(m) << e2;
            p = end - 7;
            // NOLINTNEXTLINE(bugprone-not-null-terminated-result): digits, not a C string
            std::memcpy(p, ".000000", 7);
            p = decimal(whole, p);
        } else {
            int k = -e2;
            std::uint64_t n = m * 1000000u; // below 2^44
            std::uint64_t q = 0;
            if (k < 64) {
                q = n >> k;
                std::uint64_t rest = n & ((std::uint64_t{1} << k) - 1);
                std::uint64_t half = std::uint64_t{1} << (k - 1);
                if (rest > half || (rest == half && (q & 1))) ++q;
            }
            p = decimal(q % 1000000u, end);
            while (end - p < 6) *--p = '0';
            *--p = '.';
            p = decimal(q / 1000000u, p);
        }
    }
    if (negative) *--p = '-';
    put(p, static_cast<std::size_t>(end - p));
}

} // namespace

void vprint(const char* f, std::size_t size, const PrintArg* args)
{
    // The text between conversions goes out as whole runs; most formats are nothing but text.
    // The format's text ends at f + size, where its NUL is.
    const char* const end = f + size;
    const char* run = f;
    const char* from = f;
    for (;;) {
        const void* percent = std::memchr(from, '%', static_cast<std::size_t>(end - from));
        const char* c = percent != nullptr ? static_cast<const char*>(percent) : end;
        if (c > run) put(run, static_cast<std::size_t>(c - run));
        if (c == end) return;
        ++c;
        if (*c == '%') {
            // "%%": the second percent sign begins the next run.
            run = c;
            from = c + 1;
            continue;
        }
        int width = 0;
        while (*c >= '0' && *c <= '9') width = width * 10 + (*c++ - '0');
        const PrintArg& a = *args++;
        switch (*c) {
        case 'd': put_integer(a.integer, width); break;
        case 'f': put_fixed6(a.real); break;
        case 'c': put(&a.character, 1); break;
        case 's': put(a.text, strnlen(a.text, static_cast<std::size_t>(a.capacity))); break;
        }
        run = from = c + 1;
    }
}

} // namespace console::detail
