// A "%f" read of a typed number stores the same single-precision value as the C library's
// strtof, the correctly rounded one, for numbers as people type them (a few digits and a point)
// and for the long or large ones that take the other way through the read: digits around 2^24,
// exponents at the edge of the exact powers of ten, halfway cases, dozens of digits.
#include <console>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "streams.hpp"

using namespace console;

namespace {

std::uint64_t state = 88172645463325252u;
std::uint32_t below(std::uint32_t bound)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state % bound);
}

std::string digits(int count)
{
    std::string s;
    for (int k = 0; k < count; ++k) s += static_cast<char>('0' + below(10));
    return s;
}

// A number of `count` digits with the point somewhere (or nowhere), a sign now and then and an
// exponent now and then.
std::string number(int count, int exponent_range)
{
    std::string s = below(5) == 0 ? "-" : below(9) == 0 ? "+" : "";
    std::string d = digits(count);
    std::size_t point = below(static_cast<std::uint32_t>(count) + 2);
    if (point <= d.size()) d.insert(point, ".");
    if (d == ".") d = "0.";
    if (d[0] == '.' && d.size() == 1) d = "0";
    s += d;
    if (exponent_range > 0 && below(3) == 0) {
        s += below(2) ? 'e' : 'E';
        std::uint32_t range = static_cast<std::uint32_t>(exponent_range);
        int e = static_cast<int>(below(2 * range + 1)) - exponent_range;
        s += std::to_string(e);
    }
    return s;
}

std::vector<std::string> cases()
{
    std::vector<std::string> c = {
        "0", "-0", "0.0", ".5", "-.5", "1", "47.13", "16777216", "16777217", "16777218",
        "16777219", "33554431", "99999999", "1e10", "1e11", "1e-10", "1e-11", "12345678e10",
        "12345678e-10", "1.6777217e7", "0.00000001", "3.4028235e38", "1.17549435e-38",
        "1.4e-45", "7e-46", "0.1", "0.2", "0.3", "2.5", "1.0000001", "0.333333333333333333333",
        "123456789012345678901234567890", "0.000000000000000000000000000000000000000000001",
    };
    // Halfway between two singles near 2^24 and beyond, typed exactly.
    for (std::uint32_t m = (1u << 24) - 4; m < (1u << 24) + 8; ++m) c.push_back(std::to_string(m));
    for (int k = 0; k < 600000; ++k) c.push_back(number(static_cast<int>(below(8)) + 1, 0));
    for (int k = 0; k < 300000; ++k) c.push_back(number(static_cast<int>(below(9)) + 1, 12));
    for (int k = 0; k < 50000; ++k) c.push_back(number(static_cast<int>(below(30)) + 9, 40));
    // A value beyond the single range is a fault of its own, not a value to compare.
    std::erase_if(c, [](const std::string& s) {
        return !__builtin_isfinite(std::strtof(s.c_str(), nullptr));
    });
    return c;
}

} // namespace

int main()
{
    std::vector<std::string> list = cases();
    std::string text;
    for (const std::string& s : list) text += s + (below(4) ? " " : "\n");

    int fd = memfd_create("typed-reals", 0);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        lseek(fd, 0, SEEK_SET) != 0) {
        std::perror("memfd");
        return 2;
    }
    detail::use_descriptors(fd, 1, 2);

    int passed = 0, failed = 0;
    for (const std::string& s : list) {
        Real r;
        Scan got = scan("%f", r);
        float expected = std::strtof(s.c_str(), nullptr);
        std::uint32_t a, b;
        float v = r.value();
        std::memcpy(&a, &v, sizeof a);
        std::memcpy(&b, &expected, sizeof b);
        if (got && a == b) {
            ++passed;
        } else {
            if (++failed <= 20) {
                std::printf("%s: read %a, strtof %a\n", s.c_str(), static_cast<double>(v),
                            static_cast<double>(expected));
            }
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
