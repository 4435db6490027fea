// Long fibonacci sessions: counts up to 32767, whose thousands of lines are worked out here with
// wide arithmetic reduced to 16 bits, apart from the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "process.hpp"
#include "programs.hpp"
#include "wrap16.hpp"

using namespace test_support;

namespace {

const std::string prompt = "\nEnter the value for n(no. of no.s to print):";

// The expected output for a count of at least 1: a newline, then the first n numbers.
std::string expected(int n)
{
    std::string out = prompt + "\n";
    int before = 0, latest = 1; // the sequence 0, 1, 1, 2, ... with its first 0 left out
    for (int k = 0; k < n; ++k) {
        out += std::to_string(latest) + "\n";
        int next = wrap16(before + latest);
        before = latest;
        latest = next;
    }
    return out;
}

class LongCount : public testing::TestWithParam<int> {};

TEST_P(LongCount, PrintsEveryNumberWrappedTo16Bits)
{
    const int n = GetParam();
    const std::string want = expected(n);
    // The expectation itself must have the shape the count asks for: n lines after the prompt.
    ASSERT_EQ(std::count(want.begin(), want.end(), '\n'), n + 2);
    Options options;
    options.input = std::to_string(n) + "\n";
    Result r = run_program(program_path("fibonacci"), options);
    ASSERT_EQ(r.how, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Thousands of lines: the place of the first difference says more than a diff.
    auto differs = std::mismatch(want.begin(), want.end(), r.out.begin(), r.out.end()).first;
    EXPECT_TRUE(r.out == want) << "stdout differs at byte " << differs - want.begin() << " of "
                               << want.size() << " (the program printed " << r.out.size() << ")";
}

INSTANTIATE_TEST_SUITE_P(Counts, LongCount, testing::Values(32767, 32766, 30000, 4096, 25));

} // namespace
