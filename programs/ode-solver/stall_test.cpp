// ode-solver near the point where the step stops moving x: for steps of every size and both
// directions, the test finds that point itself by adding the step in single precision, then
// checks that an end just there is reached (a result line) and an end just beyond it is refused
// with "the step never reaches xn", as it would be after the step that stalls.
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "run_program.hpp"

namespace {

std::string spelled(float v)
{
    char s[64];
    std::snprintf(s, sizeof s, "%.9g", static_cast<double>(v));
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: stall_test PROGRAM\n");
        return 2;
    }
    std::mt19937 random(77);
    int passed = 0, failed = 0;
    auto check = [&](float x0, float h, float xn, bool refusal) {
        std::string input = spelled(x0) + " 1 " + spelled(h) + " " + spelled(xn) + "\n";
        testing_support::Result r = testing_support::run_program(argv[1], input);
        bool refused = r.status == 2 && r.err == "ode-solver: the step never reaches xn\n";
        bool printed = r.status == 0 && r.out.find("\nX=") != std::string::npos;
        if (r.how.empty() && (refusal ? refused : printed)) {
            ++passed;
            return;
        }
        ++failed;
        std::printf("FAIL %s  status %d, stderr \"%s\" (%s expected)\n", input.c_str(), r.status,
                    r.err.c_str(), refusal ? "a refusal" : "a result line");
    };
    for (int round = 0; round < 40; ++round) {
        // A step of any magnitude, a power of two now and then, in either direction.
        int e = static_cast<int>(random() % 200) - 140;
        float m = round % 3 == 0 ? 1.0f : 1.0f + static_cast<float>(random() % 1000 + 1) / 1001.0f;
        float h = std::ldexp(m, e);
        if (random() % 2) h = -h;
        // Start a few steps before each power of two from 2^(e+20) to 2^(e+26) and add the step
        // in single precision: where it stalls, an end there is reached and one beyond refused;
        // where it does not, an end ten steps on is reached.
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
            if (steps == 10) {
                check(x0, h, x, false);
            } else {
                check(x0, h, x, false);
                check(x0, h, std::nextafter(x, h > 0 ? INFINITY : -INFINITY), true);
            }
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
