// A "%f" read of a typed number stores the same single-precision value as the C library's
// strtof, the correctly rounded one, for numbers as people type them (a few digits and a point)
// and for the long or large ones that take the other way through the read: digits around 2^24,
// exponents at the edge of the exact powers of ten, halfway cases, dozens of digits.
#include <gtest/gtest.h>

#include <console>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "random.hpp"
#include "streams.hpp"

using namespace console;
using test_support::Random;

namespace {

std::string digits(Random& r, int count)
{
    std::string s;
    for (int k = 0; k < count; ++k) s += static_cast<char>('0' + r.below(10));
    return s;
}

// A number of `count` digits with the point somewhere (or nowhere), a sign now and then and an
// exponent now and then.
std::string number(Random& r, int count, int exponent_range)
{
    std::string s = r.below(5) == 0 ? "-" : r.below(9) == 0 ? "+" : "";
    std::string d = digits(r, count);
    std::size_t point = r.below(static_cast<unsigned>(count) + 2);
    if (point <= d.size()) {
        s.append(d, 0, point);
        s.push_back('.');
        s.append(d, point);
    } else {
        s.append(d);
    }
    if (exponent_range > 0 && r.below(3) == 0) {
        s.push_back(r.below(2) ? 'e' : 'E');
        s.append(std::to_string(r.between(-exponent_range, exponent_range)));
    }
    return s;
}

std::uint32_t bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Types the numbers, blanks or line ends between them, and reads them back one "%f" at a time.
void expect_read_as_strtof(std::vector<std::string> list, Random& r)
{
    // A value beyond the single range is a fault of its own, not a value to compare.
    std::erase_if(list, [](const std::string& s) {
        return !__builtin_isfinite(std::strtof(s.c_str(), nullptr));
    });
    ASSERT_FALSE(list.empty());
    std::string text;
    for (const std::string& s : list) text += s + (r.below(4) ? " " : "\n");
    int fd = memfd_create("typed-reals", 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    console::detail::use_descriptors(fd, 1, 2);
    int failed = 0;
    for (const std::string& s : list) {
        Real got;
        ASSERT_TRUE(scan("%f", got)) << s;
        float expected = std::strtof(s.c_str(), nullptr);
        EXPECT_EQ(bits(got.value()), bits(expected))
            << s << ": read " << std::hexfloat << got.value() << ", strtof " << expected;
        if (bits(got.value()) != bits(expected) && ++failed == 20) break; // enough to see the fault
    }
    console::detail::use_descriptors(0, 1, 2);
    close(fd);
}

TEST(TypedReals, EdgesOfTheQuickWayAndOfTheSingleRange)
{
    Random r{1};
    std::vector<std::string> list = {
        "0",
        "-0",
        "0.0",
        ".5",
        "-.5",
        "1",
        "47.13",
        "16777216",
        "16777217",
        "16777218",
        "16777219",
        "33554431",
        "99999999",
        "1e10",
        "1e11",
        "1e-10",
        "1e-11",
        "12345678e10",
        "12345678e-10",
        "1.6777217e7",
        "0.00000001",
        "3.4028235e38",
        "1.17549435e-38",
        "1.4e-45",
        "7e-46",
        "0.1",
        "0.2",
        "0.3",
        "2.5",
        "1.0000001",
        "0.333333333333333333333",
        "123456789012345678901234567890",
        "0.000000000000000000000000000000000000000000001",
    };
    // Halfway between two singles near 2^24 and beyond, typed exactly.
    for (std::uint32_t m = (1u << 24) - 4; m < (1u << 24) + 8; ++m)
        list.push_back(std::to_string(m));
    expect_read_as_strtof(list, r);
}

TEST(TypedReals, ShortNumbersAsPeopleTypeThem)
{
    Random r{2};
    std::vector<std::string> list;
    for (int k = 0; k < 600000; ++k) list.push_back(number(r, r.between(1, 8), 0));
    expect_read_as_strtof(list, r);
}

TEST(TypedReals, NumbersWithExponents)
{
    Random r{3};
    std::vector<std::string> list;
    for (int k = 0; k < 300000; ++k) list.push_back(number(r, r.between(1, 9), 12));
    expect_read_as_strtof(list, r);
}

TEST(TypedReals, LongNumbersWithLargeExponents)
{
    Random r{4};
    std::vector<std::string> list;
    for (int k = 0; k < 50000; ++k) list.push_back(number(r, r.between(9, 38), 40));
    expect_read_as_strtof(list, r);
}

} // namespace
