// The store into a Real rounds the extended value once, straight to single precision. Values a
// hair away from halfway between two singles tell a single rounding from a rounding through
// double on the way: double keeps 53 bits, so the hair is lost there, the value becomes an exact
// tie, and the tie goes to the even single, which may be the other one.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <console>

#include "harness.hpp"

using namespace console;
using console_test::Outcome;
using console_test::run;

namespace {

// An extended value given as a sum of three doubles, exact in the 64-bit significand, and the
// single that a store of it must hold.
struct NearHalfway {
    const char* name;
    double a, b, c;
    float stored;
};

const NearHalfway near_halfway[] = {
    // 1 + 2^-24 is the tie between 1 and 1 + 2^-23; a hair above it goes up.
    {"AboveATieBelowAnOddSingleRoundsUp", 1.0, std::ldexp(1.0, -24), std::ldexp(1.0, -60),
     1.0f + std::ldexp(1.0f, -23)},
    // The tie above 1 + 2^-23 would go up to the even 1 + 2^-22; a hair below it goes down.
    {"BelowATieAboveAnOddSingleRoundsDown", 1.0 + std::ldexp(1.0, -23), std::ldexp(1.0, -24),
     -std::ldexp(1.0, -60), 1.0f + std::ldexp(1.0f, -23)},
    {"TheSameBelowZero", -1.0, -std::ldexp(1.0, -24), -std::ldexp(1.0, -60),
     -1.0f - std::ldexp(1.0f, -23)},
    // Singles are 2 apart here: 16785411 is the tie between 16785410 and the even 16785412.
    {"BelowATieNear2To24", 16785411.0, -std::ldexp(1.0, -30), 0.0, 16785410.0f},
    {"AboveATieNear2To24", 16785409.0, std::ldexp(1.0, -30), 0.0, 16785410.0f},
    // Among the denormals: 3.5 units of 2^-149 would go to 4.
    {"BelowATieAmongTheDenormals", 3.5 * std::ldexp(1.0, -149), -std::ldexp(1.0, -209), 0.0,
     3.0f * std::ldexp(1.0f, -149)},
};

class Store : public testing::TestWithParam<NearHalfway> {};

TEST_P(Store, RoundsOnceStraightToSingle)
{
    const NearHalfway& v = GetParam();
    Real r = Extended(v.a) + v.b + v.c;
    EXPECT_EQ(r.value(), v.stored)
        << std::hexfloat << r.value() << " stored, " << v.stored << " expected";
}

INSTANTIATE_TEST_SUITE_P(NearHalfway, Store, testing::ValuesIn(near_halfway),
                         [](const testing::TestParamInfo<NearHalfway>& p) {
                             return std::string(p.param.name);
                         });

// Just below the tie between the largest single and 2^128 the store keeps the largest single;
// rounded through double it would become the tie, round to 2^128 and overflow.
TEST(Store, AHairBelowTheOverflowTieKeepsTheLargestSingle)
{
    EXPECT_EQ(run([] {
                  Real r = Extended(static_cast<double>(FLT_MAX)) + std::ldexp(1.0, 103) -
                           std::ldexp(1.0, 64);
                  print("%f", r);
              }),
              (Outcome{"340282346638528859811704183484516925440.000000", "", 0}));
}

} // namespace
