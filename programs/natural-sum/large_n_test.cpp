// natural-sum for large counts: each expected sum is the closed formula n(n+1)/2 in 64-bit
// arithmetic reduced modulo 65536, which the program (adding term by term) never uses.
#include <cstdio>
#include <string>

#include "run_program.hpp"

namespace {

int low16(long long v)
{
    int u = static_cast<int>(((v % 65536) + 65536) % 65536);
    return u >= 32768 ? u - 65536 : u;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: large_n_test PROGRAM\n");
        return 2;
    }
    int passed = 0, failed = 0;
    for (long long n : {32767, 32766, 32765, 32764, 32000, 30001, 25000, 16384, 12345, 511, 362}) {
        long long exact = n * (n + 1) / 2;
        std::string want = "Enter the value of n\n\nSum of 1+2+3+.....upto " + std::to_string(n) +
                           " terms is " + std::to_string(low16(exact)) + "\n";
        testing_support::Result r = testing_support::run_program(argv[1], std::to_string(n) + "\n");
        if (r.how.empty() && r.status == 0 && r.err.empty() && r.out == want) {
            ++passed;
            continue;
        }
        ++failed;
        std::printf("FAIL n = %lld\n", n);
        if (!r.how.empty()) std::printf("  %s\n", r.how.c_str());
        std::printf("  status %d, stderr \"%s\"\n  expected: %s  actual:   %s", r.status, r.err.c_str(),
                    want.c_str(), r.out.c_str());
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
