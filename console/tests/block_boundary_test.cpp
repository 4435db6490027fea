// Output is written in blocks of 64 KiB, and a fault still drops exactly the unfinished line:
// whatever the place of the block's end in the text printed last (just before the unfinished
// line, inside it, between two pieces of it), the report keeps every finished line and nothing
// of the unfinished one. Text printed before a read is kept all the same.
#include <gtest/gtest.h>

#include <console>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "escaped.hpp"
#include "harness.hpp"

using namespace console;
using console_test::Outcome;
using console_test::run;

namespace {

constexpr int block = 1 << 16;

// Finished lines of exactly `size` bytes: "%5d\n" lines, the last one padded with x to fit.
std::string lines_of(int size)
{
    std::string text;
    char line[16];
    for (int k = 0; static_cast<int>(text.size()) + 6 <= size; ++k) {
        std::snprintf(line, sizeof line, "%5d\n", k % 10000);
        text += line;
    }
    int rest = size - static_cast<int>(text.size());
    if (rest > 0) text += std::string(static_cast<std::size_t>(rest - 1), 'x') + "\n";
    return text;
}

void print_lines(int size)
{
    int printed = 0;
    for (int k = 0; printed + 6 <= size; ++k, printed += 6) print("%5d\n", Integer(k % 10000));
    int rest = size - printed;
    if (rest > 0) {
        for (int k = 0; k < rest - 1; ++k) print("x");
        print("\n");
    }
}

[[noreturn]] void divide_by_zero()
{
    Integer zero = 0;
    Integer q = Integer(1) / zero;
    print("%d", q);
    std::abort();
}

// The outcome, with the output shown around its first difference instead of whole.
void expect_outcome(const Outcome& got, const std::string& out, const std::string& err, int status)
{
    EXPECT_EQ(got.status, status);
    EXPECT_EQ(got.err, err);
    if (got.out == out) return;
    std::size_t at = 0;
    while (at < got.out.size() && at < out.size() && got.out[at] == out[at]) ++at;
    std::size_t from = at > 40 ? at - 40 : 0;
    ADD_FAILURE() << got.out.size() << " bytes of output, expected " << out.size()
                  << "; the first difference at byte " << at << ":\n  got      ..."
                  << test_support::escaped(got.out.substr(from, 80)) << "\n  expected ..."
                  << test_support::escaped(out.substr(from, 80));
}

const std::string divide_error = "Divide error\r\n";

// The number of bytes of finished lines printed first: around the end of the first block and
// of the third.
class BlockBoundary : public testing::TestWithParam<int> {};

TEST_P(BlockBoundary, AFaultAfterAnUnfinishedLineInOnePieceKeepsTheFinishedLines)
{
    const int before = GetParam();
    expect_outcome(run([&] {
                       print_lines(before);
                       print("X=12.500000");
                       divide_by_zero();
                   }),
                   lines_of(before), divide_error, 3);
}

TEST_P(BlockBoundary, AFaultAfterAnUnfinishedLineInThreePiecesKeepsTheFinishedLines)
{
    const int before = GetParam();
    expect_outcome(run([&] {
                       print_lines(before);
                       print("X=");
                       print("%d", Integer(12));
                       print(".500000 Y=");
                       divide_by_zero();
                   }),
                   lines_of(before), divide_error, 3);
}

TEST_P(BlockBoundary, APromptBeforeAReadIsKeptAndTheTextAfterItIsNot)
{
    const int before = GetParam();
    expect_outcome(run(
                       [&] {
                           print_lines(before);
                           print("n:");
                           Integer n;
                           read("%d", n);
                           print("n is %d", n);
                           divide_by_zero();
                       },
                       "5\n"),
                   lines_of(before) + "n:", divide_error, 3);
}

TEST_P(BlockBoundary, WithoutAFaultEverythingArrivesInOrder)
{
    const int before = GetParam();
    expect_outcome(run([&] {
                       print_lines(before);
                       print("end");
                   }),
                   lines_of(before) + "end", "", 0);
}

std::vector<int> sizes()
{
    std::vector<int> v;
    for (int blocks : {1, 3}) {
        for (int before = blocks * block - 12; before <= blocks * block + 2; ++before)
            v.push_back(before);
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(FinishedBytes, BlockBoundary, testing::ValuesIn(sizes()));

} // namespace
