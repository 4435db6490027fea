// transcript PROGRAM CASES: runs PROGRAM once per case of the table CASES, feeding the case's
// input through a pipe, and compares standard output, standard error and exit status byte for
// byte. A mismatch prints a line diff of the stream that differs.
//
// The table format is described in cases.hpp.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cases.hpp"
#include "run_program.hpp"

#include <signal.h>

using testing_support::Case;
using testing_support::Result;
using testing_support::read_cases;
using testing_support::run_program;

namespace {

// A stream as the table would spell it, one line per line of text.
std::vector<std::string> spelled(const std::string& s)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c == '\\') {
            line += "\\\\";
        } else if (c == '\t') {
            line += "\\t";
        } else if (c == '\r') {
            line += "\\r";
        } else if (u < 32 || u >= 127) {
            char hexed[8];
            std::snprintf(hexed, sizeof hexed, "\\x%02x", u);
            line += hexed;
        } else {
            line += c;
        }
    }
    if (!line.empty() || s.empty()) lines.push_back(line + (s.empty() ? "" : "\\"));
    if (s.empty()) lines.clear();
    return lines;
}

// A line diff (longest common subsequence): "-" expected only, "+" actual only.
void diff(const char* stream, const std::string& expected, const std::string& actual)
{
    std::vector<std::string> a = spelled(expected), b = spelled(actual);
    std::printf("  %s differs (- expected, + actual):\n", stream);
    std::size_t n = a.size(), m = b.size();
    if (n * m > 4000000) {
        std::printf("  (too long for a diff: %zu expected lines, %zu actual lines)\n", n, m);
        return;
    }
    std::vector<std::vector<int>> l(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            l[i][j] = a[i] == b[j] ? l[i + 1][j + 1] + 1 : std::max(l[i + 1][j], l[i][j + 1]);
        }
    }
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            std::printf("     %s\n", a[i].c_str());
            ++i;
            ++j;
        } else if (j < m && (i == n || l[i][j + 1] >= l[i + 1][j])) {
            std::printf("   + %s\n", b[j++].c_str());
        } else {
            std::printf("   - %s\n", a[i++].c_str());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: transcript PROGRAM CASES\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    std::vector<Case> cases = read_cases(argv[2]);
    if (cases.empty()) {
        std::fprintf(stderr, "transcript: no cases in %s\n", argv[2]);
        return 2;
    }
    int passed = 0, failed = 0;
    for (const Case& c : cases) {
        Result r = run_program(argv[1], c.input, c.closed_input);
        bool ok = r.how.empty() && r.status == c.status && r.out == c.out && r.err == c.err;
        if (ok) {
            ++passed;
            continue;
        }
        ++failed;
        std::printf("FAIL %s:%d: %s\n", argv[2], c.line, c.name.c_str());
        if (!r.how.empty()) std::printf("  the program was %s\n", r.how.c_str());
        if (r.how.empty() && r.status != c.status) {
            std::printf("  exit status %d, expected %d\n", r.status, c.status);
        }
        if (r.out != c.out) diff("stdout", c.out, r.out);
        if (r.err != c.err) diff("stderr", c.err, r.err);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
