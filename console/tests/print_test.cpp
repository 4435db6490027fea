// The console prints: %d, %5d, %2d, %f, %c, %s and literal text.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <console>
#include <cstring>
#include <vector>

#include "decimal.hpp"
#include "harness.hpp"
#include "random.hpp"

using namespace console;
using console_test::run;

namespace {

// For bodies that must end normally. The checks do not stop the test, so the output is still
// returned and compared after one of them fails.
std::string printed(const std::function<void()>& body)
{
    auto o = run(body);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
    return o.out;
}

// A macro, so that the format reaches print as a literal, which its compile-time check needs. The
// lambda captures nothing, so value cannot use a local variable of the test.
#define EXPECT_PRINT(format, value, text) EXPECT_EQ(printed([] { print(format, value); }), text)

// The library's one way of writing a number's digits, at the ends of every type it is used on.
TEST(Decimal, EveryValueOfItsType)
{
    auto text = [](auto v) {
        char buffer[48];
        // The digits are laid down so that they finish at end, and decimal returns where they
        // start. The longest value here has 39 digits, which fits in 48 characters.
        char* end = buffer + sizeof buffer;
        return std::string(console::detail::decimal(v, end), end);
    };
    EXPECT_EQ(text(0), "0");
    EXPECT_EQ(text(-1), "-1");
    EXPECT_EQ(text(INT_MAX), "2147483647");
    // The magnitude 2147483648 does not fit in an int, so a plain negation before taking the
    // digits would overflow.
    EXPECT_EQ(text(INT_MIN), "-2147483648");
    EXPECT_EQ(text(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(text(0u), "0");
    EXPECT_EQ(text(UINT64_MAX), "18446744073709551615");
    EXPECT_EQ(text(~static_cast<unsigned __int128>(0)), "340282366920938463463374607431768211455");
}

TEST(PrintInteger, PlainAndInFields)
{
    EXPECT_PRINT("%d", Integer(0), "0");
    EXPECT_PRINT("%d", Integer(-1), "-1");
    EXPECT_PRINT("%d", Integer(32767), "32767");
    EXPECT_PRINT("%d", Integer(-32768), "-32768");
    EXPECT_PRINT("%5d", Integer(-7), "   -7");
    EXPECT_PRINT("%5d", Integer(22), "   22");
    EXPECT_PRINT("%5d", Integer(12345), "12345");
    EXPECT_PRINT("%5d", Integer(-10000), "-10000"); // the field grows
    EXPECT_PRINT("%2d", Integer(5), " 5");
    EXPECT_PRINT("%2d", Integer(100), "100");
}

TEST(PrintReal, SixDecimalsRoundedToNearest)
{
    EXPECT_PRINT("%f", Real(2.5), "2.500000");
    EXPECT_PRINT("%f", Real(Extended(1.0) / 3.0), "0.333333");
    EXPECT_PRINT("%f", Real(Extended(2.0) / 3.0), "0.666667");
    EXPECT_PRINT("%f", Real(0.0), "0.000000");
    EXPECT_PRINT("%f", Real(-0.0), "-0.000000");
    // The sign stays even when all the digits round to zero.
    EXPECT_PRINT("%f", Real(-0.0000004), "-0.000000");
    EXPECT_PRINT("%f", Real(-0.0000006), "-0.000001");
    EXPECT_PRINT("%f", Real(110000.0), "110000.000000");
    // The nearest single to 93.425 is about 93.42500305, and it is this stored value that gets
    // printed.
    EXPECT_PRINT("%f", Real(93.425), "93.425003");
    EXPECT_PRINT("%f", Real(0.0078125), "0.007812"); // an exact tie goes to even
    EXPECT_PRINT("%f", Real(0.0234375), "0.023438");
    EXPECT_PRINT("%f", Real(1e-45), "0.000000");
    EXPECT_PRINT("%f", Real(static_cast<double>(FLT_MAX)),
                 "340282346638528859811704183484516925440.000000");
    EXPECT_PRINT("%f", Real(-16777216.0), "-16777216.000000");
}

TEST(PrintReal, AgreesWithTheExactDecimalExpansionForEveryKindOfSingle)
{
    // The C library's printf of the widened double is an independent exact reference.
    test_support::Random random{20261231};
    std::vector<float> values;
    std::string expected;
    while (values.size() < 50000) {
        auto bits = static_cast<std::uint32_t>(random.next());
        // Clears the top three exponent bits and keeps the sign: the exponent field is at most 31,
        // so the magnitude is below 2^-95.
        if (values.size() % 3 == 0) bits &= 0x8fffffffu; // more small magnitudes
        // Sets the exponent field to 100 through 159, magnitudes from 2^-27 to below 2^33, where
        // the rounding at the sixth decimal matters. The remaining third keeps its random bits.
        if (values.size() % 3 == 1)
            bits = (bits & 0x807fffffu) | ((100u + random.below(60u)) << 23);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Infinities and NaNs are drawn again; the size has not grown, so the next draw is of the
        // same kind.
        if (!std::isfinite(f)) continue;
        values.push_back(f);
        char text[64];
        std::snprintf(text, sizeof text, "%f\n", static_cast<double>(f));
        expected += text;
    }
    // One child prints all the values, instead of a fork for each; it sees them through the
    // reference because a fork copies the memory.
    std::string out = printed([&values] {
        for (float f : values) print("%f\n", Real::from_float(f));
    });
    EXPECT_TRUE(out == expected); // a mismatch would print two 1 MB strings
    // Runs only after a mismatch, to show the first differing line. The two texts keep separate
    // positions, a and b, since their lines may differ in length.
    for (std::size_t k = 0, a = 0, b = 0; k < values.size() && out != expected; ++k) {
        std::size_t ea = expected.find('\n', a), eb = out.find('\n', b);
        if (expected.compare(a, ea - a, out, b, eb - b) != 0) {
            ADD_FAILURE() << std::hexfloat << values[k] << ": " << out.substr(b, eb - b)
                          << " instead of " << expected.substr(a, ea - a);
            break;
        }
        a = ea + 1;
        b = eb + 1;
    }
}

TEST(Print, CharactersWordsAndLiteralText)
{
    EXPECT_EQ(printed([] { print("\nEnter the Value of %c\n", 'a'); }), "\nEnter the Value of a\n");
    EXPECT_EQ(printed([] { print("|\t%c\t|%%", '\n'); }), "|\t\n\t|%");
    EXPECT_EQ(printed([] { print("%s type", Text<20>("gypsy")); }), "gypsy type");
    // The minus belongs to the number, so it comes after the literal i.
    EXPECT_EQ(printed([] { print("The Sum is %f + i%f\n", Real(4.0), Real(-6.0)); }),
              "The Sum is 4.000000 + i-6.000000\n");
    EXPECT_EQ(printed([] { print("%d year of price is %f\n", Integer(87), Real(110000.0)); }),
              "87 year of price is 110000.000000\n");
    EXPECT_EQ(printed([] { print(""); }), "");
}

TEST(Print, AWordWithoutItsNulStaysInsideItsBuffer)
{
    EXPECT_EQ(printed([] {
                  Text<3> t("ab");
                  // Overwrites the NUL behind "ab", so only the buffer's size of 3 can end the
                  // word.
                  t[2] = ')';
                  print("[%s]", t);
              }),
              "[ab)]");
}

} // namespace
