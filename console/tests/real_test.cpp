// Real and Extended: evaluation in extended precision, one rounding at each store, and the
// floating-point faults.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <console>

#include "harness.hpp"

using namespace console;
using console_test::Outcome;
using console_test::run;

namespace {

Outcome fp_fault(const char* kind)
{
    return {"", std::string("Floating point error: ") + kind + ".\n", 1};
}

TEST(Real, AStoreRoundsToNearestSingle)
{
    Real third = Extended(1.0) / 3.0;
    EXPECT_EQ(third.value(), 1.0f / 3.0f);
    Real tenth = 0.1;
    EXPECT_EQ(tenth.value(), 0.1f);
    Real a = 0.558222234249115;
    EXPECT_EQ(a.value(), 0.558222234249115f);
    Real from_integer = Integer(-32768);
    EXPECT_EQ(from_integer.value(), -32768.0f);
}

TEST(Real, ExpressionsKeepExtendedPrecisionUntilTheStore)
{
    // In single precision 1e8 + 1 is 1e8 again; in double 1e16 + 1 is 1e16 again.
    Real big = 1e8;
    Real r = (big + 1.0) - big;
    EXPECT_EQ(r.value(), 1.0f);
    r = (Extended(1e16) + 1.0) - 1e16;
    EXPECT_EQ(r.value(), 1.0f);
    // A product beyond the double range is still an ordinary extended value.
    r = (Extended(1e300) * 1e300) / 1e300 / 1e290;
    EXPECT_FLOAT_EQ(r.value(), 1e10f);
}

TEST(Real, ComparisonsMixIntegersAndReals)
{
    Real n = 2.5;
    EXPECT_TRUE(Integer(3) < n + 2.0);
    EXPECT_FALSE(Integer(3) <= n);
    EXPECT_TRUE(Integer(2) == Real(2.0));
    Real x = 0.1;
    EXPECT_FALSE(x == 0.1); // the stored single is not the double constant
}

TEST(Real, DivisionFaults)
{
    EXPECT_EQ(run([] {
                  Real r = Extended(1.0) / 0.0;
                  (void)r;
              }),
              fp_fault("Divide by 0"));
    EXPECT_EQ(run([] {
                  Real r = Extended(-3.0) / 0.0;
                  (void)r;
              }),
              fp_fault("Divide by 0"));
    EXPECT_EQ(run([] {
                  Real r = Extended(0.0) / 0.0;
                  (void)r;
              }),
              fp_fault("Domain"));
    EXPECT_EQ(run([] {
                  Real r = Extended(0.0) / -0.0;
                  (void)r;
              }),
              fp_fault("Domain"));
}

TEST(Real, OverflowAtTheStoreAndInTheExtendedRange)
{
    EXPECT_EQ(run([] {
                  Real r = 1e39;
                  (void)r;
              }),
              fp_fault("Overflow"));
    EXPECT_EQ(run([] {
                  Real r = Extended(3e38) + 3e38;
                  (void)r;
              }),
              fp_fault("Overflow"));
    EXPECT_EQ(run([] {
                  Real r = Extended(-1e20) * 1e20;
                  (void)r;
              }),
              fp_fault("Overflow"));
    EXPECT_EQ(run([] {
                  volatile double start = 1e300; // not folded into a constant in advance
                  Extended x(start);
                  for (int k = 0; k < 20; ++k) x = x * 1e300; // leaves the extended range
                  Real r = x * 0.0;                           // NaN had the overflow gone unnoticed
                  (void)r;
              }),
              fp_fault("Overflow"));
    // The largest single value and the values that round down to it are no overflow.
    EXPECT_EQ(run([] {
                  Real r = static_cast<double>(FLT_MAX);
                  Real s = Extended(3.4028235e38) * 1.0000000001;
                  (void)r;
                  (void)s;
              }),
              (Outcome{"", "", 0}));
}

TEST(Real, AnInvalidOperationIsDomainAndANaNReachingAStoreToo)
{
    EXPECT_EQ(run([] {
                  Real r = Extended::from_raw(INFINITY) - Extended::from_raw(INFINITY);
                  (void)r;
              }),
              fp_fault("Domain"));
    // A NaN operand passes through the arithmetic quietly and faults only at the store.
    Outcome o = run([] {
        Extended nan = Extended::from_raw(NAN);
        Extended e = nan * 2.0 + 1.0;
        print("still going\n");
        Real r = e;
        (void)r;
    });
    EXPECT_EQ(o, (Outcome{"still going\n", "Floating point error: Domain.\n", 1}));
}

TEST(Real, UnderflowIsNoFault)
{
    Real r = Extended(1e-30) * 1e-30;
    EXPECT_EQ(r.value(), 0.0f);
    r = Extended(1e-40); // a denormal single
    EXPECT_GT(r.value(), 0.0f);
    EXPECT_LT(r.value(), FLT_MIN);
}

TEST(Real, ConversionToIntegerTruncatesTo64BitsAndKeepsTheLow16)
{
    EXPECT_EQ(Integer(Real(-2.7)).value(), -2);
    EXPECT_EQ(Integer(Real(2.7)).value(), 2);
    EXPECT_EQ(Integer(Extended(40000.7)).value(), -25536);
    EXPECT_EQ(Integer(Extended(4294967296.0 + 5.0)).value(), 5);
    EXPECT_EQ(Integer(Extended(-9223372036854775808.0)).value(), 0);
    EXPECT_EQ(Integer(Extended(-0.5)).value(), 0);
}

TEST(Real, ConversionToIntegerOutsideTheSixtyFourBitRangeIsDomain)
{
    EXPECT_EQ(run([] { (void)Integer(Extended(9223372036854775808.0)); }), fp_fault("Domain"));
    EXPECT_EQ(run([] { (void)Integer(Extended(-1e19)); }), fp_fault("Domain"));
    EXPECT_EQ(run([] { (void)Integer(Extended::from_raw(NAN)); }), fp_fault("Domain"));
    EXPECT_EQ(run([] { (void)Integer(Extended(DBL_MAX)); }), fp_fault("Domain"));
}

// Literals are doubles and int counts convert exactly; floats and long doubles do not slip in.
static_assert(std::is_convertible_v<double, Real>);
static_assert(std::is_convertible_v<Integer, Real>);
static_assert(!std::is_convertible_v<float, Real>);
static_assert(!std::is_convertible_v<long double, Real>);
static_assert(!std::is_convertible_v<Real, double>);
static_assert(std::is_same_v<decltype(Real() + Real()), Extended>);

} // namespace
