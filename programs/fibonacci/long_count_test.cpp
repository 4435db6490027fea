// Long fibonacci sessions: counts up to 32767, whose thousands of lines are worked out here with
// plain int arithmetic reduced modulo 65536, apart from the program.
#include <cstdio>
#include <string>

#include "run_program.hpp"

namespace {

const std::string prompt = "\nEnter the value for n(no. of no.s to print):";

// The 16-bit two's-complement reading of v modulo 65536.
int low16(long long v)
{
    int u = static_cast<int>(((v % 65536) + 65536) % 65536);
    return u >= 32768 ? u - 65536 : u;
}

// The expected output for a count of at least 1: a newline, then the first n numbers.
std::string expected(int n)
{
    std::string out = prompt + "\n";
    int before = 0, latest = 1; // the sequence 0, 1, 1, 2, ... with its first 0 left out
    for (int k = 0; k < n; ++k) {
        out += std::to_string(latest) + "\n";
        int next = low16(before + latest);
        before = latest;
        latest = next;
    }
    return out;
}

std::size_t first_difference(const std::string& a, const std::string& b)
{
    std::size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    return k;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: long_count_test PROGRAM\n");
        return 2;
    }
    int passed = 0, failed = 0;
    for (int n : {32767, 32766, 30000, 4096, 25}) {
        std::string want = expected(n);
        testing_support::Result r = testing_support::run_program(argv[1], std::to_string(n) + "\n");
        // The expectation itself must have the shape the count asks for: n lines after the prompt.
        std::size_t lines = 0;
        for (char c : want) lines += c == '\n';
        bool shaped = lines == static_cast<std::size_t>(n) + 2;
        if (shaped && r.how.empty() && r.status == 0 && r.err.empty() && r.out == want) {
            ++passed;
            continue;
        }
        ++failed;
        std::printf("FAIL n = %d\n", n);
        if (!shaped) std::printf("  the expectation has %zu lines\n", lines);
        if (!r.how.empty()) std::printf("  %s\n", r.how.c_str());
        if (r.status != 0) std::printf("  exit status %d\n", r.status);
        if (!r.err.empty()) std::printf("  stderr: %s\n", r.err.c_str());
        if (r.out != want) {
            std::size_t k = first_difference(r.out, want);
            std::printf("  stdout differs at byte %zu of %zu (program printed %zu)\n", k, want.size(),
                        r.out.size());
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
