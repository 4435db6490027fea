// page-check: what the manual pages claim about the programs, for the tests in tests/pages/.
//
//   page-check screen PAGE      the example's lines as the screen shows them
//   page-check dialogues PAGE...
//                               the examples as JSON, for the browser test that types them:
//                               {"NAME": {"steps": [{"output", "typed"}...], "rest",
//                               "status"}...}, the screen's text before each line typed,
//                               that line, and the text after the last one
//   page-check names OVERVIEW PAGE...
//                               checks that each program's page, one a program in the list's
//                               order, is NAME(1) with its summary as NAME line, and that OVERVIEW
//                               lists the programs in their groups and order with their
//                               summaries (PROGRAMS) and refers to each (SEE ALSO)
//   page-check name-line NAME   the NAME line whatis shows for the program: "NAME - summary"
//   page-check quotes NAME PAGE CASES...
//                               checks that each text PAGE quotes (Dq) is printed, on standard
//                               output or standard error, in one of the cases of the tables
//   page-check readme README TABLE...
//                               checks that README.md's list of programs (its section "The
//                               programs") has the groups and programs of the list in their
//                               order, each entry beginning with the program's summary and
//                               its stop, and that each text in double quotes
//                               in an entry is printed in one of that program's cases (the
//                               TABLEs, one a program in the list's order); those before the
//                               list in any program's (TEXT, REASON, N and NAME in a quote
//                               stand for any text); and that wherever it writes `./run N`,
//                               the next `./run WORD` names program number N
//
// The list of programs and their summaries are compiled in (programs/list.hpp).
//
// Exit status 0 when the check holds, 1 when it does not, 2 for a page it cannot read.
#include "cases.hpp"
#include "page_example.hpp"
#include "programs/list.hpp"
#include "text.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace test_support;

namespace {

std::string read_file(const std::string& path)
{
    std::string text;
    if (!test_support::read_file(path, text)) {
        std::fprintf(stderr, "page-check: cannot read %s\n", path.c_str());
        std::exit(2);
    }
    return text;
}

std::vector<std::string> lines_of(std::string_view text)
{
    std::vector<std::string> lines;
    for (std::string_view line : test_support::lines_of(text)) lines.emplace_back(line);
    return lines;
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
                         "       page-check dialogues PAGE...\n"
                         "       page-check names OVERVIEW PAGE...\n"
                         "       page-check name-line NAME\n"
                         "       page-check quotes NAME PAGE CASES...\n"
                         "       page-check readme README TABLE...\n");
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

// `./run N` in the README is followed, in the same paragraph, by `./run WORD` for the same
// program: "`./run 14` and `./run Fibonacci` start fibonacci".
int check_run_numbers(const char* readme, const std::string& text)
{
    int failed = 0;
    const std::string run = "`./run ";
    for (std::size_t at = text.find(run); at != std::string::npos; at = text.find(run, at + 1)) {
        std::size_t start = at + run.size();
        std::size_t end = text.find('`', start);
        if (end == std::string::npos) break;
        std::string word = text.substr(start, end - start);
        if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) continue;
        int number = std::atoi(word.c_str());
        std::size_t paragraph = text.find("\n\n", end);
        std::size_t next = text.find(run, end);
        std::string named;
        if (next != std::string::npos && next < paragraph) {
            std::size_t close = text.find('`', next + run.size());
            named = text.substr(next + run.size(), close - next - run.size());
            for (char& c : named) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        if (number < 1 || number > course::program_count ||
            named != course::programs[number - 1].name) {
            std::printf("%s: `./run %d` is %s on the menu, but the next `./run` names \"%s\"\n",
                        readme, number,
                        number >= 1 && number <= course::program_count
                            ? course::programs[number - 1].name
                            : "no program",
                        named.c_str());
            ++failed;
        }
    }
    return failed;
}

int check_readme(const char* readme, char** tables, int count)
{
    if (count != course::program_count) {
        std::fprintf(stderr, "page-check: %d tables for %d programs\n", count,
                     course::program_count);
        return 2;
    }
    struct Entry {
        std::string group, name, summary;
    };
    std::vector<Entry> listed;
    for (int i = 0; i < course::program_count; ++i) {
        const course::Program& p = course::programs[i];
        listed.push_back({course::groups[p.group], p.name, std::string(p.summary) + '.'});
    }

    int failed = 0, checked = 0;
    auto fail = [&](int line, const std::string& what) {
        std::printf("%s:%d: %s\n", readme, line, what.c_str());
        ++failed;
    };
    const std::string text = read_file(readme);
    failed += check_run_numbers(readme, text);
    std::vector<std::string> lines = lines_of(text);
    std::size_t k = 0;
    while (k < lines.size() && lines[k] != "## The programs") ++k;
    if (k == lines.size()) {
        std::printf("%s: no section \"The programs\"\n", readme);
        return 1;
    }
    std::vector<Case> all;
    for (int i = 0; i < count; ++i)
        for (Case& c : read_cases(tables[i])) all.push_back(std::move(c));
    auto printed = [](const PageQuote& q, const std::vector<Case>& cases) {
        for (const Case& c : cases)
            if (quote_in(q, c.out) || quote_in(q, c.err)) return true;
        return false;
    };

    std::size_t next = 0;
    std::string heading;
    for (++k; k < lines.size() && !lines[k].starts_with("## "); ++k) {
        const std::string& line = lines[k];
        int number = static_cast<int>(k + 1);
        if (line.starts_with("### ")) {
            heading = line.substr(4);
            continue;
        }
        if (!line.starts_with("- **")) {
            // The text before the list speaks of every program.
            if (heading.empty())
                for (const PageQuote& q : markdown_quotes(line, number)) {
                    ++checked;
                    if (!printed(q, all)) fail(number, "no program prints \"" + q.shown + "\"");
                }
            continue;
        }
        std::string entry = line;
        while (k + 1 < lines.size() && lines[k + 1].starts_with("  "))
            entry += " " + lines[++k].substr(2);
        std::size_t end = entry.find("**: ", 4);
        std::string name = end == std::string::npos ? "" : entry.substr(4, end - 4);
        if (next == listed.size() || name != listed[next].name) {
            fail(number, "the entry " + name + " where the list has " +
                             (next < listed.size() ? listed[next].name : "no more programs"));
            return 1;
        }
        const char* table = tables[next];
        const Entry& e = listed[next++];
        if (heading != e.group)
            fail(number, e.name + " is listed under \"" + heading + "\", not \"" + e.group + "\"");
        if (entry.compare(end + 4, e.summary.size(), e.summary) != 0)
            fail(number, e.name + "'s entry does not begin with its summary: " + e.summary);
        std::vector<Case> cases = read_cases(table);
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

// TEXT as a JSON string, quotes included.
std::string json(std::string_view text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + '"';
}

// The examples of PAGES, one program each, as one JSON object by name. Every example is a
// session that ends with status 0 (the transcript tests hold it to a case that does).
void print_dialogues(char** pages, int count)
{
    std::string out = "{";
    for (int i = 0; i < count; ++i) {
        PageExample e = example_of(pages[i]);
        out += i == 0 ? "\n  " : ",\n  ";
        out += json(e.program) + ": {\"steps\": [";
        for (std::size_t k = 0; k < e.steps.size(); ++k)
            out += (k == 0 ? "" : ", ") + std::string("{\"output\": ") + json(e.steps[k].output) +
                   ", \"typed\": " + json(e.steps[k].typed) + "}";
        out += "], \"rest\": " + json(e.rest) + ", \"status\": 0}";
    }
    write(out + "\n}\n");
}

// A line of mdoc text as it reads, for the two escapes the lists use.
std::string unescaped(std::string_view line)
{
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '-' || line[i + 1] == 'e')) {
            text += line[i + 1] == '-' ? '-' : '\\';
            ++i;
        } else {
            text += line[i];
        }
    }
    return text;
}

// Where the lines of FOUND first differ from those of EXPECTED, both lines shown.
std::string first_difference(const std::string& expected, const std::string& found)
{
    std::vector<std::string> e = lines_of(expected), f = lines_of(found);
    std::size_t k = 0;
    while (k < e.size() && k < f.size() && e[k] == f[k]) ++k;
    std::string where = "  after " + (k == 0 ? std::string("its start") : "\"" + e[k - 1] + "\"");
    return where + "\n  expected: " + (k < e.size() ? e[k] : "(nothing more)") +
           "\n  found:    " + (k < f.size() ? f[k] : "(nothing more)") + "\n";
}

int check_names(const char* overview, char** pages, int count)
{
    if (count != course::program_count) {
        std::fprintf(stderr, "page-check: %d pages for %d programs\n", count,
                     course::program_count);
        return 2;
    }
    int failed = 0;
    auto check = [&](const std::string& where, const std::string& expected,
                     const std::string& found) {
        if (expected == found) return;
        std::printf("%s: expected\n  %s\nfound\n  %s\n", where.c_str(), expected.c_str(),
                    found.c_str());
        ++failed;
    };
    auto macro = [](const std::vector<std::string>& lines, const std::string& name) {
        for (const std::string& line : lines)
            if (line.starts_with(name + ' ')) return line;
        return std::string();
    };

    for (int i = 0; i < course::program_count; ++i) {
        const course::Program& p = course::programs[i];
        std::string page = pages[i];
        std::vector<std::string> lines = lines_of(read_file(page));
        std::string upper = p.name;
        for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        check(page + " is the page " + upper + "(1)", ".Dt " + upper + " 1", macro(lines, ".Dt"));
        check(page + " names its program", std::string(".Nm ") + p.name, macro(lines, ".Nm"));
        check(page + " names the course and its version", ".Os console-course " COURSE_VERSION,
              macro(lines, ".Os"));
        check(page + "'s SYNOPSIS is the command that starts it", std::string(".Cm ") + p.name,
              unescaped(macro(lines, ".Cm")));
        check(page + "'s NAME line is the program's summary", std::string(".Nd ") + p.summary,
              unescaped(macro(lines, ".Nd")));
    }

    // The overview's PROGRAMS: a subsection per group, in it a tagged item per program (Xr)
    // with its summary as the text, which may run over several lines. Its SEE ALSO: every
    // program, by name, one a line, with the separating commas.
    std::vector<std::string> lines = lines_of(read_file(overview));
    std::string listed, shown, item;
    for (int i = 0; i < course::program_count; ++i) {
        const course::Program& p = course::programs[i];
        if (i == 0 || p.group != course::programs[i - 1].group)
            listed += std::string(".Ss ") + course::groups[p.group] + '\n';
        listed += std::string(".It Xr ") + p.name + " 1\n" + p.summary + '\n';
    }
    std::string section;
    auto flush = [&] {
        if (!item.empty()) shown += item + '\n';
        item.clear();
    };
    std::vector<std::string> see_also;
    for (const std::string& line : lines) {
        if (line.starts_with(".Sh ")) {
            flush();
            section = line.substr(4);
            continue;
        }
        if (section == "SEE ALSO" && line.starts_with(".Xr ")) see_also.push_back(line);
        if (section != "PROGRAMS") continue;
        if (line.starts_with(".Ss ") || line.starts_with(".It Xr ")) {
            flush();
            shown += line + '\n';
        } else if (line.starts_with('.')) {
            flush();
        } else if (!shown.empty()) {
            item += (item.empty() ? "" : " ") + unescaped(line);
        }
    }
    flush();
    if (listed != shown) {
        std::printf("%s: its section PROGRAMS differs from the list (between the .Bl and .El of "
                    "each group, an item's text may run over several lines)\n%s",
                    overview, first_difference(listed, shown).c_str());
        ++failed;
    }
    std::vector<std::string> names;
    for (int i = 0; i < course::program_count; ++i) names.emplace_back(course::programs[i].name);
    std::sort(names.begin(), names.end());
    std::string expected, found;
    for (std::size_t i = 0; i < names.size(); ++i)
        expected += ".Xr " + names[i] + " 1" + (i + 1 < names.size() ? " ,\n" : "\n");
    for (const std::string& line : see_also) found += line + '\n';
    if (expected != found) {
        std::printf("%s: its section SEE ALSO should refer to every program, in alphabetical "
                    "order\n%s",
                    overview, first_difference(expected, found).c_str());
        ++failed;
    }
    std::printf("%d programs' pages and %s checked, %d failed\n", course::program_count, overview,
                failed);
    return failed == 0 ? 0 : 1;
}

int print_name_line(const char* name)
{
    for (int i = 0; i < course::program_count; ++i)
        if (std::strcmp(course::programs[i].name, name) == 0) {
            std::printf("%s - %s\n", name, course::programs[i].summary);
            return 0;
        }
    std::fprintf(stderr, "page-check: there is no program %s\n", name);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return usage();
    const char* mode = argv[1];
    if (argc == 3 && std::strcmp(mode, "screen") == 0) {
        for (const std::string& line : example_of(argv[2]).screen) write(line + '\n');
    } else if (std::strcmp(mode, "dialogues") == 0) {
        print_dialogues(argv + 2, argc - 2);
    } else if (std::strcmp(mode, "names") == 0) {
        return check_names(argv[2], argv + 3, argc - 3);
    } else if (argc == 3 && std::strcmp(mode, "name-line") == 0) {
        return print_name_line(argv[2]);
    } else if (std::strcmp(mode, "readme") == 0) {
        return check_readme(argv[2], argv + 3, argc - 3);
    } else if (argc >= 5 && std::strcmp(mode, "quotes") == 0) {
        return check_quotes(argv[2], argv[3], argv + 4, argc - 4);
    } else {
        return usage();
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}
