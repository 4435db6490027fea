// natural-sum for large counts: each expected sum is the closed formula n(n+1)/2 in 64-bit
// arithmetic reduced to 16 bits, which the program (adding term by term) never uses.
#include <gtest/gtest.h>

#include <string>

#include "process.hpp"
#include "programs.hpp"
#include "wrap16.hpp"

using namespace test_support;

namespace {

class LargeN : public testing::TestWithParam<long long> {};

TEST_P(LargeN, TheSumIsTheClosedFormulaWrappedTo16Bits)
{
    const long long n = GetParam();
    Options options;
    options.input = std::to_string(n) + "\n";
    Result r = run_program(program_path("natural-sum"), options);
    ASSERT_EQ(r.how, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Enter the value of n\n\nSum of 1+2+3+.....upto " + std::to_string(n) +
                         " terms is " + std::to_string(wrap16(n * (n + 1) / 2)) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Counts, LargeN,
                         testing::Values(32767, 32766, 32765, 32764, 32000, 30001, 25000, 16384,
                                         12345, 511, 362));

} // namespace
