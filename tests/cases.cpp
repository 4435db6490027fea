// Reads a transcript table; the format is described in cases.hpp.
#include "cases.hpp"

#include <cstdio>
#include <cstdlib>

namespace testing_support {

namespace {

// Ends the whole process with status 2, so callers need no error path after it.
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

// Sets newline to false only for a lone backslash at the end. An escaped pair there is consumed
// together, so it yields one backslash and newline stays true.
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
            // Missing digits count as -1, so a cut-off escape is reported rather than read past
            // the end. For \x41, hi is 4 and lo is 1, giving 65, the letter A.
            int hi = k + 1 < line.size() ? hex(line[k + 1]) : -1;
            int lo = k + 2 < line.size() ? hex(line[k + 2]) : -1;
            if (hi < 0 || lo < 0) die("bad \\x escape at ", where);
            s += static_cast<char>(hi * 16 + lo);
            // k is on the x here; this moves it to the second digit, and the loop's own increment
            // steps past it.
            k += 2;
            break;
        }
        default: die("unknown escape at ", where);
        }
    }
    return s;
}

} // namespace

std::vector<Case> read_cases(const char* path)
{
    FILE* f = std::fopen(path, "r");
    if (!f) die("cannot open ", path);
    std::vector<Case> cases;
    // Points at the stream of the last case being filled; null means outside any block.
    std::string* block = nullptr;
    char* raw = nullptr;
    std::size_t cap = 0;
    int lineno = 0;
    for (ssize_t n; (n = getline(&raw, &cap, f)) >= 0;) {
        ++lineno;
        std::string line(raw, static_cast<std::size_t>(n));
        if (!line.empty() && line.back() == '\n') line.pop_back();
        std::string where = std::string(path) + ":" + std::to_string(lineno);
        // Markers are matched on the raw line, before unescaping, so stream text that begins with
        // === can be written as \x3d==.
        if (line.rfind("===", 0) == 0) {
            Case c;
            c.name = line.substr(line.size() > 3 && line[3] == ' ' ? 4 : 3);
            c.line = lineno;
            cases.push_back(c);
            // push_back may have moved the cases, which would leave the old pointer dangling.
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
                // Skips the seven characters of "status "; atoi gives 0 for text that is not a
                // number.
                c.status = std::atoi(head.c_str() + 7);
                block = nullptr;
            } else {
                die("unknown block at ", where);
            }
            continue;
        }
        if (!block) {
            // Inside a block this test is not reached, so a # there is ordinary text.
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

} // namespace testing_support
