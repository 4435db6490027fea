// transcript PROGRAM CASES: runs PROGRAM once per case of the table CASES, feeding the case's
// input through a pipe, and compares standard output, standard error and exit status byte for
// byte. A mismatch prints a line diff of the stream that differs.
//
// The table format:
//
//   # a comment (outside blocks)
//   === the name of the case
//   <<< stdin
//   ab+
//   2
//   >>> stdout
//   Enter the postfix expression
//   :3\   <- the prompt ends without a newline
//   >>> stderr
//   >>> status 0
//
// A block runs from its header line to the next line that begins with "===", "<<<" or ">>>".
// Each of its lines stands for its text and a newline; a line ending in a lone backslash stands
// for its text alone, so the last line of an output without a final newline ends in a backslash
// (the arrow above is only this comment's, not part of the format). Inside
// a block, \t is a tab, \r a carriage return, \\ a backslash and \xHH any byte. A case without
// a stdin block gets no input, one without stderr expects none, one without status expects 0.
// "<<< stdin closed" runs the program with its standard input closed instead. Mind the blank
// lines between cases: a blank line inside a block is an empty line of that stream, so end a
// case with its ">>> status" line (which takes no block) before a separating blank line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "run_program.hpp"

#include <signal.h>

using testing_support::Result;
using testing_support::run_program;

namespace {

struct Case {
    std::string name;
    int line = 0;
    std::string input, out, err;
    int status = 0;
    bool closed_input = false;
};

[[noreturn]] void die(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "transcript: %s%s\n", what, detail.c_str());
    std::exit(2);
}

int hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string unescape(const std::string& line, bool& newline, const std::string& where)
{
    std::string s;
    newline = true;
    for (std::size_t k = 0; k < line.size(); ++k) {
        char c = line[k];
        if (c != '\\') {
            s += c;
            continue;
        }
        if (k + 1 == line.size()) {
            newline = false;
            break;
        }
        char e = line[++k];
        switch (e) {
        case 't': s += '\t'; break;
        case 'r': s += '\r'; break;
        case 'n': s += '\n'; break;
        case '\\': s += '\\'; break;
        case 'x': {
            int hi = k + 1 < line.size() ? hex(line[k + 1]) : -1;
            int lo = k + 2 < line.size() ? hex(line[k + 2]) : -1;
            if (hi < 0 || lo < 0) die("bad \\x escape at ", where);
            s += static_cast<char>(hi * 16 + lo);
            k += 2;
            break;
        }
        default: die("unknown escape at ", where);
        }
    }
    return s;
}

std::vector<Case> parse(const char* path)
{
    FILE* f = std::fopen(path, "r");
    if (!f) die("cannot open ", path);
    std::vector<Case> cases;
    std::string* block = nullptr;
    char* raw = nullptr;
    std::size_t cap = 0;
    int lineno = 0;
    for (ssize_t n; (n = getline(&raw, &cap, f)) >= 0;) {
        ++lineno;
        std::string line(raw, static_cast<std::size_t>(n));
        if (!line.empty() && line.back() == '\n') line.pop_back();
        std::string where = std::string(path) + ":" + std::to_string(lineno);
        if (line.rfind("===", 0) == 0) {
            Case c;
            c.name = line.substr(line.size() > 3 && line[3] == ' ' ? 4 : 3);
            c.line = lineno;
            cases.push_back(c);
            block = nullptr;
            continue;
        }
        if (line.rfind("<<<", 0) == 0 || line.rfind(">>>", 0) == 0) {
            if (cases.empty()) die("block before the first case at ", where);
            Case& c = cases.back();
            std::string head = line.substr(4);
            if (head == "stdin") {
                block = &c.input;
            } else if (head == "stdin closed") {
                c.closed_input = true;
                block = nullptr;
            } else if (head == "stdout") {
                block = &c.out;
            } else if (head == "stderr") {
                block = &c.err;
            } else if (head.rfind("status ", 0) == 0) {
                c.status = std::atoi(head.c_str() + 7);
                block = nullptr;
            } else {
                die("unknown block at ", where);
            }
            continue;
        }
        if (!block) {
            if (!line.empty() && line[0] != '#') die("text outside a block at ", where);
            continue;
        }
        bool newline;
        *block += unescape(line, newline, where);
        if (newline) *block += '\n';
    }
    std::free(raw);
    std::fclose(f);
    return cases;
}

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
    std::vector<Case> cases = parse(argv[2]);
    if (cases.empty()) die("no cases in ", argv[2]);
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
