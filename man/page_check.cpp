// page-check: what the manual pages claim about the programs, for the tests in man/.
//
//   page-check screen PAGE      the example's lines as the screen shows them
//   page-check quotes NAME PAGE CASES...
//                               checks that each text PAGE quotes (Dq) is printed, on standard
//                               output or standard error, in one of the cases of the tables
//   page-check readme README SOURCE
//                               checks that README.md's list of programs (its section "The
//                               programs") has the groups and programs of programs/list.txt
//                               in their order, each entry beginning with the first line of
//                               the program's main.cpp, and that each text in double quotes
//                               in an entry is printed in one of that program's cases; those
//                               before the list in any program's (TEXT, REASON, N and NAME
//                               in a quote stand for any text)
//
// Exit status 0 when the check holds, 1 when it does not, 2 for a page it cannot read.
#include "cases.hpp"
#include "page_example.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace test_support;

namespace {

std::string read_file(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "page-check: cannot open %s\n", path);
        std::exit(2);
    }
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

PageExample example_of(const char* path)
{
    PageExample example;
    std::string error = read_page_example(read_file(path), example);
    if (!error.empty()) {
        std::fprintf(stderr, "%s:%s\n", path, error.c_str());
        std::exit(2);
    }
    return example;
}

void write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int usage()
{
    std::fprintf(stderr, "usage: page-check screen PAGE\n"
                         "       page-check quotes NAME PAGE CASES...\n"
                         "       page-check readme README SOURCE\n");
    return 2;
}

int check_quotes(const char* name, const char* page, char** tables, int count)
{
    std::vector<PageQuote> quotes;
    std::string error = read_page_quotes(read_file(page), name, quotes);
    if (!error.empty()) {
        std::fprintf(stderr, "%s:%s\n", page, error.c_str());
        return 2;
    }
    std::vector<Case> cases;
    for (int i = 0; i < count; ++i)
        for (Case& c : read_cases(tables[i])) cases.push_back(std::move(c));
    int failed = 0;
    for (const PageQuote& q : quotes) {
        bool found = false;
        for (const Case& c : cases)
            if (quote_in(q, c.out) || quote_in(q, c.err)) {
                found = true;
                break;
            }
        if (!found) {
            std::printf("%s:%d: no case prints \"%s\"\n", page, q.line, q.shown.c_str());
            ++failed;
        }
    }
    std::printf("%s: %zu quoted texts, %d printed by none of the cases\n", page, quotes.size(),
                failed);
    return failed == 0 ? 0 : 1;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The texts between double quotes in TEXT, each split where a placeholder word stands.
std::vector<PageQuote> markdown_quotes(const std::string& text, int line)
{
    std::vector<PageQuote> quotes;
    for (std::size_t open = text.find('"'); open != std::string::npos;) {
        std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        PageQuote q;
        q.line = line;
        q.shown = text.substr(open + 1, close - open - 1);
        q.pieces.emplace_back();
        std::string word;
        for (std::size_t i = 0; i <= q.shown.size(); ++i) {
            char c = i < q.shown.size() ? q.shown[i] : ' ';
            bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (letter) {
                word += c;
                continue;
            }
            if (word == "TEXT" || word == "REASON" || word == "N" || word == "NAME")
                q.pieces.emplace_back();
            else
                q.pieces.back() += word;
            word.clear();
            if (i < q.shown.size()) q.pieces.back() += c;
        }
        quotes.push_back(q);
        open = text.find('"', close + 1);
    }
    return quotes;
}

int check_readme(const char* readme, const std::string& src)
{
    // programs/list.txt: group headings end with a colon, programs are indented.
    struct Entry {
        std::string group, name;
    };
    std::vector<Entry> listed;
    std::string group;
    for (const std::string& line : lines_of(read_file((src + "/programs/list.txt").c_str()))) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] != ' ') {
            group = line.substr(0, line.size() - 1);
        } else {
            listed.push_back({group, line.substr(line.find_first_not_of(' '))});
        }
    }

    int failed = 0, checked = 0;
    auto fail = [&](int line, const std::string& what) {
        std::printf("%s:%d: %s\n", readme, line, what.c_str());
        ++failed;
    };
    std::vector<std::string> lines = lines_of(read_file(readme));
    std::size_t k = 0;
    while (k < lines.size() && lines[k] != "## The programs") ++k;
    if (k == lines.size()) {
        std::printf("%s: no section \"The programs\"\n", readme);
        return 1;
    }
    std::vector<Case> all;
    for (const Entry& e : listed)
        for (Case& c : read_cases((src + "/programs/" + e.name + "/cases.txt").c_str()))
            all.push_back(std::move(c));
    auto printed = [](const PageQuote& q, const std::vector<Case>& cases) {
        for (const Case& c : cases)
            if (quote_in(q, c.out) || quote_in(q, c.err)) return true;
        return false;
    };

    std::size_t next = 0;
    std::string heading;
    for (++k; k < lines.size() && lines[k].rfind("## ", 0) != 0; ++k) {
        const std::string& line = lines[k];
        int number = static_cast<int>(k + 1);
        if (line.rfind("### ", 0) == 0) {
            heading = line.substr(4);
            continue;
        }
        if (line.rfind("- **", 0) != 0) {
            // The text before the list speaks of every program.
            if (heading.empty())
                for (const PageQuote& q : markdown_quotes(line, number)) {
                    ++checked;
                    if (!printed(q, all)) fail(number, "no program prints \"" + q.shown + "\"");
                }
            continue;
        }
        std::string entry = line;
        while (k + 1 < lines.size() && lines[k + 1].rfind("  ", 0) == 0)
            entry += " " + lines[++k].substr(2);
        std::size_t end = entry.find("**: ", 4);
        std::string name = end == std::string::npos ? "" : entry.substr(4, end - 4);
        if (next == listed.size() || name != listed[next].name) {
            fail(number, "the entry " + name + " where programs/list.txt has " +
                             (next < listed.size() ? listed[next].name : "no more programs"));
            return 1;
        }
        const Entry& e = listed[next++];
        if (heading != e.group)
            fail(number, e.name + " is listed under \"" + heading + "\", not \"" + e.group + "\"");
        std::string first =
            lines_of(read_file((src + "/programs/" + e.name + "/main.cpp").c_str()))[0];
        std::string summary = first.substr(std::min(first.size(), 5 + e.name.size()));
        if (entry.compare(end + 4, summary.size(), summary) != 0)
            fail(number,
                 e.name + "'s entry does not begin with its main.cpp's first line: " + summary);
        std::vector<Case> cases = read_cases((src + "/programs/" + e.name + "/cases.txt").c_str());
        for (const PageQuote& q : markdown_quotes(entry.substr(end + 4), number)) {
            ++checked;
            if (!printed(q, cases))
                fail(number, e.name + " prints \"" + q.shown + "\" in none of its cases");
        }
    }
    if (next != listed.size())
        fail(static_cast<int>(k), "the list ends before " + listed[next].name);
    std::printf("%s: %zu programs and %d quoted texts checked, %d failed\n", readme, listed.size(),
                checked, failed);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return usage();
    const char* mode = argv[1];
    if (argc == 3 && std::strcmp(mode, "screen") == 0) {
        for (const std::string& line : example_of(argv[2]).screen) write(line + '\n');
    } else if (argc == 4 && std::strcmp(mode, "readme") == 0) {
        return check_readme(argv[2], argv[3]);
    } else if (argc >= 5 && std::strcmp(mode, "quotes") == 0) {
        return check_quotes(argv[2], argv[3], argv + 4, argc - 4);
    } else {
        return usage();
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}
