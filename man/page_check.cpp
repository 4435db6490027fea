// page-check: what the manual pages claim about the programs, for the tests in man/.
//
//   page-check input PAGE       the example's typed input, on standard output
//   page-check output PAGE      the example's output as the screen shows it (tabs as blanks)
//   page-check screen PAGE      the example's lines as the screen shows them
//   page-check case NAME PAGE CASES
//                               finds the transcript case in the table CASES that the example
//                               of PAGE is, and fails when there is none
//   page-check quotes NAME PAGE CASES...
//                               checks that each text PAGE quotes (Dq) is printed, on standard
//                               output or standard error, in one of the cases of the tables
//
// Exit status 0 when the check holds, 1 when it does not, 2 for a page it cannot read.
#include "cases.hpp"
#include "page_example.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace testing_support;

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

void write(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int usage()
{
    std::fprintf(stderr, "usage: page-check input|output|screen PAGE\n"
                         "       page-check case NAME PAGE CASES\n"
                         "       page-check quotes NAME PAGE CASES...\n");
    return 2;
}

int find_case(const char* name, const char* page, const char* table)
{
    PageExample example = example_of(page);
    if (example.command != name) {
        std::printf("%s: the example runs %s, not %s\n", page, example.command.c_str(), name);
        return 1;
    }
    for (const Case& c : read_cases(table)) {
        if (c.input == example.input && screen_text(c.out) == example.output && c.err.empty() &&
            c.status == 0 && !c.closed_input) {
            std::printf("%s: the example is the case \"%s\" (%s:%d)\n", name, c.name.c_str(),
                        table, c.line);
            return 0;
        }
    }
    std::printf("%s: the example is none of the cases in %s that end normally; it types\n",
                page, table);
    write(example.input);
    std::printf("and shows\n");
    write(example.output);
    std::printf("\n");
    return 1;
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
    std::printf("%s: %zu quoted texts, %d printed by none of the cases\n", page, quotes.size(), failed);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return usage();
    const char* mode = argv[1];
    if (argc == 3 && std::strcmp(mode, "input") == 0) {
        write(example_of(argv[2]).input);
    } else if (argc == 3 && std::strcmp(mode, "output") == 0) {
        write(example_of(argv[2]).output);
    } else if (argc == 3 && std::strcmp(mode, "screen") == 0) {
        for (const std::string& line : example_of(argv[2]).screen) write(line + '\n');
    } else if (argc == 5 && std::strcmp(mode, "case") == 0) {
        return find_case(argv[2], argv[3], argv[4]);
    } else if (argc >= 5 && std::strcmp(mode, "quotes") == 0) {
        return check_quotes(argv[2], argv[3], argv + 4, argc - 4);
    } else {
        return usage();
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}
