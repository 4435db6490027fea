// Integer: 16-bit wrap-around, truncating division and the division fault.
#include <gtest/gtest.h>

#include <console>
#include <type_traits>

#include "harness.hpp"
#include "wrap16.hpp"

using namespace console;
using console_test::run;

namespace {

// The reference: the exact result reduced to the 16-bit range.
using test_support::wrap16;

// Both ends of the 16-bit range, small values around zero, and 200, whose square 40000 already
// leaves the range. Every ordered pair is tried, so each value also meets itself.
const int edges[] = {-32768, -32767, -1, 0, 1, 2, 200, 32767};

TEST(Integer, SumsDifferencesAndProductsWrapModulo65536)
{
    for (int a : edges) {
        for (int b : edges) {
            SCOPED_TRACE(testing::Message() << a << ", " << b);
            EXPECT_EQ((Integer(a) + Integer(b)).value(), wrap16(a + b));
            EXPECT_EQ((Integer(a) - Integer(b)).value(), wrap16(a - b));
            EXPECT_EQ((Integer(a) * Integer(b)).value(), wrap16(static_cast<long long>(a) * b));
        }
    }
    // Fixed numbers that do not go through wrap16, so that a mistake in the reference cannot hide
    // one in Integer: 40000 - 65536 = -25536, and negating -32768 gives 32768, which wraps back to
    // itself.
    EXPECT_EQ((Integer(200) * 200).value(), -25536);
    EXPECT_EQ((Integer(32767) + 1).value(), -32768);
    EXPECT_EQ((Integer(-32768) - 1).value(), 32767);
    EXPECT_EQ((-Integer(-32768)).value(), -32768);
    EXPECT_EQ(Integer(40000).value(), -25536);
}

TEST(Integer, DivisionTruncatesAndTheRemainderFollowsTheDividend)
{
    // In each row a = quotient * b + remainder, and a nonzero remainder has the sign of a: -7 = -3
    // * 2 - 1. The pair -32768 and -1 is not here because it faults.
    struct {
        int a, b, quotient, remainder;
    } cases[] = {{7, 2, 3, 1},           {-7, 2, -3, -1},
                 {7, -2, -3, 1},         {-7, -2, 3, -1},
                 {-32768, 1, -32768, 0}, {-32768, 2, -16384, 0},
                 {32767, -1, -32767, 0}, {-32767, -1, 32767, 0},
                 {0, -5, 0, 0},          {5, 7, 0, 5}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ((Integer(c.a) / Integer(c.b)).value(), c.quotient);
        EXPECT_EQ((Integer(c.a) % Integer(c.b)).value(), c.remainder);
    }
}

TEST(Integer, ZeroDivisorAndMinusOneInto32768AreTheDivisionFault)
{
    // The fault ends the process, so each operation needs a child of its own.
    const console_test::Outcome fault{"", "Divide error\r\n", 3};
    EXPECT_EQ(run([] { (void)(Integer(5) / Integer(0)); }), fault);
    EXPECT_EQ(run([] { (void)(Integer(5) % Integer(0)); }), fault);
    // The exact quotient 32768 does not fit in 16 bits. The exact remainder would be 0, yet % must
    // fault just as / does.
    EXPECT_EQ(run([] { (void)(Integer(-32768) / Integer(-1)); }), fault);
    EXPECT_EQ(run([] { (void)(Integer(-32768) % Integer(-1)); }), fault);
}

TEST(Integer, ComparisonsAreSignedAndSeeTheWrappedValue)
{
    EXPECT_LT(Integer(-1), Integer(1));
    EXPECT_GT(Integer(32767), Integer(-32768));
    Integer t = 32760;
    EXPECT_LT(t + 20, t); // t+20 wraps to -32756 before the comparison
    Integer n = -32768;
    EXPECT_EQ((n - 2).value(), 32766);
}

TEST(Integer, CharactersAreSignExtended)
{
    EXPECT_EQ(Integer('a').value(), 97);
    // 200 - 256 = -56: the byte counts as signed, even where plain char is unsigned.
    EXPECT_EQ(Integer(static_cast<char>(200)).value(), -56);
    EXPECT_EQ(Integer(static_cast<char>(255)).value(), -1);
    EXPECT_EQ(Integer(static_cast<char>(128)).value(), -128);
}

TEST(Integer, IncrementsAndCompoundAssignmentsWrap)
{
    Integer i = 32767;
    EXPECT_EQ((i++).value(), 32767);
    EXPECT_EQ(i.value(), -32768);
    --i;
    EXPECT_EQ(i.value(), 32767);
    i += 1;
    EXPECT_EQ(i.value(), -32768);
    // The product 32768 wraps back, so the value does not change.
    i *= -1;
    EXPECT_EQ(i.value(), -32768);
}

TEST(Integer, AbsOfTheMostNegativeValueWraps)
{
    EXPECT_EQ(abs(Integer(-5)).value(), 5);
    EXPECT_EQ(abs(Integer(5)).value(), 5);
    EXPECT_EQ(abs(Integer(-32768)).value(), -32768);
}

// Mixing that the model does not have must not compile quietly.
static_assert(std::is_convertible_v<int, Integer>);
static_assert(std::is_convertible_v<char, Integer>);
// is_convertible sees implicit conversions only; explicit construction is not ruled out by these
// lines.
static_assert(!std::is_convertible_v<double, Integer>);
static_assert(!std::is_convertible_v<long, Integer>);
static_assert(!std::is_convertible_v<unsigned, Integer>);
static_assert(!std::is_convertible_v<short, Integer>);
static_assert(!std::is_convertible_v<Real, Integer>);
static_assert(!std::is_convertible_v<Integer, int>);
// An int operand keeps the arithmetic in 16 bits, while a double moves it to Extended.
static_assert(std::is_same_v<decltype(Integer(1) + 1), Integer>);
static_assert(std::is_same_v<decltype(Integer(1) * Integer(2)), Integer>);
static_assert(std::is_same_v<decltype(Integer(1) * 2.0), Extended>);

} // namespace
