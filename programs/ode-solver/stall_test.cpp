// ode-solver near the point where the step stops moving x: for steps of every size and both
// directions, the test finds that point itself by adding the step in single precision, then
// checks that an end just there is reached (a result line) and an end just beyond it is refused
// with "the step never reaches xn", as it would be after the step that stalls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "process.hpp"
#include "programs.hpp"
#include "random.hpp"

using namespace test_support;

namespace {

std::string spelled(float v)
{
    char s[64];
    std::snprintf(s, sizeof s, "%.9g", static_cast<double>(v));
    return s;
}

void expect_end(float x0, float h, float xn, bool refused)
{
    Options options;
    options.input = spelled(x0) + " 1 " + spelled(h) + " " + spelled(xn) + "\n";
    Result r = run_program(program_path("ode-solver"), options);
    ASSERT_EQ(r.how, "") << options.input;
    if (refused) {
        EXPECT_EQ(r.status, 2) << options.input;
        EXPECT_EQ(r.err, "ode-solver: the step never reaches xn\n") << options.input;
    } else {
        EXPECT_EQ(r.status, 0) << options.input << r.err;
        EXPECT_NE(r.out.find("\nX="), std::string::npos)
            << options.input << "prints no result line";
    }
}

// Forty steps of any magnitude, a power of two now and then, in either direction.
class Stall : public testing::TestWithParam<int> {};

TEST_P(Stall, AnEndWhereTheStepStallsIsReachedAndOneBeyondIsRefused)
{
    Random random{static_cast<std::uint64_t>(GetParam())};
    int e = random.between(-140, 59);
    float m =
        GetParam() % 3 == 0 ? 1.0f : 1.0f + static_cast<float>(random.between(1, 1000)) / 1001.0f;
    float h = std::ldexp(m, e);
    if (random.below(2)) h = -h;
    // Start a few steps before each power of two from 2^(e+20) to 2^(e+26) and add the step in
    // single precision: where it stalls, an end there is reached and one beyond refused; where
    // it does not, an end ten steps on is reached.
    int checked = 0;
    for (int k = e + 20; k <= e + 26; ++k) {
        float x0 = std::ldexp(h > 0 ? 1.0f : -1.0f, k) - 5 * h;
        if (!std::isfinite(x0) || std::fabs(x0) > 1e37f) continue;
        float x = x0;
        int steps = 0;
        while (steps < 10 && x + h != x) {
            x = x + h;
            ++steps;
        }
        if (steps == 0) continue; // stalls at once: refused after one step anyway
        SCOPED_TRACE("x0 = " + spelled(x0) + ", h = " + spelled(h));
        expect_end(x0, h, x, false);
        if (steps < 10) expect_end(x0, h, std::nextafter(x, h > 0 ? INFINITY : -INFINITY), true);
        ++checked;
    }
    RecordProperty("checked", checked);
}

INSTANTIATE_TEST_SUITE_P(Steps, Stall, testing::Range(0, 40));

} // namespace
