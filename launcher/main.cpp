// console-course: starts the programs of the course, from a menu or by name.
//
//   console-course              the menu: the programs numbered in their groups; the one
//                               chosen by number or name runs, then the menu comes back,
//                               until q or the end of the input
//   console-course PROGRAM [ARG...] the program, by name or number, in the launcher's place
//   console-course --list       the programs' names, one a line
//
// The installed programs are in ../libexec/console-course/ from the launcher's folder; in the
// build tree, which has no such folder, they are beside it.
#include "build.hpp"
#include "output.hpp"
#include "platform.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/platform.hpp"
#include "programs/list.hpp"

namespace {

using namespace launcher;
using namespace course;

// Names are taken in any case: "Fibonacci" is fibonacci.
bool same_name(const char* a, const char* b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    while (*a && lower(*a) == lower(*b)) ++a, ++b;
    return lower(*a) == lower(*b);
}

// The program the user means by CHOICE, a number from the menu or a name.
const Program* chosen(const char* choice)
{
    std::size_t digits = std::strspn(choice, "0123456789");
    if (digits > 0 && choice[digits] == 0) {
        int number = digits <= 3 ? std::atoi(choice) : 0;
        return number >= 1 && number <= program_count ? &programs[number - 1] : nullptr;
    }
    for (int i = 0; i < program_count; ++i)
        if (same_name(programs[i].name, choice)) return &programs[i];
    return nullptr;
}

struct Path {
    char text[PATH_MAX + 64];
};

// The program's executable, the one file tried for it: in the programs' folder of an install,
// or, where there is none (the build tree), beside the launcher.
Path path_of(const Program& program)
{
    char folder[PATH_MAX];
    if (!platform::own_folder(folder, sizeof folder)) std::snprintf(folder, sizeof folder, ".");
    Path installed, path;
    std::snprintf(installed.text, sizeof installed.text, "%s/%s", folder, programs_from_bin);
    char programs_folder[PATH_MAX];
    if (!platform::full_folder(installed.text, programs_folder, sizeof programs_folder))
        std::snprintf(programs_folder, sizeof programs_folder, "%s", folder);
    std::snprintf(path.text, sizeof path.text, "%s/%s%s", programs_folder, program.name,
                  platform::program_suffix);
    return path;
}

void usage()
{
    print("usage: console-course            choose a program of the course from a menu\n"
          "       console-course NAME       run the program NAME (or the menu's NUMBER)\n"
          "       console-course --list     list the programs' names\n"
          "       console-course --help     show this help\n"
          "       console-course --version  show the version\n"
          "%s\n",
          platform::manuals);
}

// A line of TEXT in WIDTH columns, broken at blanks where it is wider.
void print_wrapped(const char* text, int width)
{
    for (;;) {
        int length = static_cast<int>(std::strlen(text));
        if (length <= width) {
            print("%s\n", text);
            return;
        }
        int cut = width;
        while (cut > 0 && text[cut] != ' ') --cut;
        if (cut == 0) cut = width;
        print("%.*s\n", cut, text);
        text += cut;
        while (*text == ' ') ++text;
    }
}

// One entry of the menu, into LINE: the number, the name in NAMES columns and as much of the
// summary as fits in WIDTH, cut after a word, always at least two blanks after the name. A
// width too narrow for any of the summary shows the number and name.
void format_entry(char* line, std::size_t size, int number, const Program& program, int names,
                  int width)
{
    int used = std::snprintf(line, size, "%3d  %-*s  ", number, names, program.name);
    const char* summary = program.summary;
    int length = static_cast<int>(std::strlen(summary));
    int room = width - used;
    if (length <= room) {
        std::snprintf(line + used, size - static_cast<std::size_t>(used), "%s", summary);
        return;
    }
    int cut = room - 3;
    while (cut > 0 && summary[cut] != ' ') --cut;
    // "... + ..." is not cut to "+ ......".
    while (cut > 0 && (summary[cut - 1] == ' ' || summary[cut - 1] == '.')) --cut;
    if (cut <= 0) {
        std::snprintf(line, size, "%3d  %s", number, program.name);
        return;
    }
    std::snprintf(line + used, size - static_cast<std::size_t>(used), "%.*s...", cut, summary);
}

// The widest name: the summaries start after it.
int name_columns()
{
    int widest = 0;
    for (int i = 0; i < program_count; ++i)
        widest = std::max(widest, static_cast<int>(std::strlen(programs[i].name)));
    return widest;
}

// The lines of the groups FROM to TO (not included) as the menu shows them in WIDTH columns:
// a blank line before each heading but the first, the heading, its programs, each given to
// emit(line). Returns how many there are.
template <class Emit>
int group_lines(int from, int to, int width, Emit emit)
{
    int lines = 0;
    char line[256];
    for (int g = from; g < to; ++g) {
        if (g > from) {
            emit("");
            ++lines;
        }
        std::snprintf(line, sizeof line, "%.*s", std::max(width, 1), groups[g]);
        emit(line);
        ++lines;
        for (int i = 0; i < program_count; ++i)
            if (programs[i].group == g) {
                format_entry(line, sizeof line, i + 1, programs[i], name_columns(), width);
                emit(line);
                ++lines;
            }
    }
    return lines;
}

// The menu: the title, then the groups with their programs, then the prompt. On a terminal
// where one column of groups would not fit its rows, two side by side (split where the taller
// is shortest), if the terminal is wide enough for them; a terminal smaller still scrolls,
// the prompt last.
void print_menu()
{
    const int width = platform::menu_width();
    const int rows = platform::menu_height();
    char title[128];
    std::snprintf(title, sizeof title,
                  "The console course: %d small programs of a course of elementary exercises.",
                  program_count);
    print_wrapped(title, width);
    print("\n");
    auto count = [](int from, int to) { return group_lines(from, to, 80, [](const char*) {}); };
    // The title, the blank lines before and after the groups, and the prompt.
    const int title_rows = (static_cast<int>(std::strlen(title)) + width - 1) / std::max(width, 1);
    const int around = title_rows + 3;
    const int column = (width - 3) / 2;
    int split = -1;
    if (rows > 0 && count(0, group_count) + around > rows && column >= 28) {
        int best = 1 << 30;
        for (int k = 1; k < group_count; ++k) {
            int taller = std::max(count(0, k), count(k, group_count));
            if (taller < best) {
                best = taller;
                split = k;
            }
        }
    }
    if (split < 0) {
        group_lines(0, group_count, width, [](const char* line) { print("%s\n", line); });
    } else {
        // Two columns: the left one's lines kept, then each printed beside the right one's.
        static char left[64][256];
        int n = 0;
        group_lines(0, split, column, [&](const char* line) {
            if (n < 64) std::snprintf(left[n++], sizeof left[0], "%s", line);
        });
        int k = 0;
        group_lines(split, group_count, column, [&](const char* line) {
            print("%-*s   %s\n", column, k < n ? left[k] : "", line);
            ++k;
        });
        for (; k < n; ++k) print("%s\n", left[k]);
    }
    print("\n");
}

// Reads one line of the standard input a byte at a time, so that whatever follows it is left
// for the program that runs next, and trims the blanks around it; a line too long for LINE is
// cut. Returns false at the end of the input (or when it cannot be read).
bool read_line(char* line, std::size_t size)
{
    flush();
    std::size_t length = 0;
    bool any = false;
    for (;;) {
        char c;
        int error;
        long n = console::platform::read(0, &c, 1, error);
        if (n <= 0 || c == '\n') {
            if (n <= 0 && !any) return false;
            break;
        }
        any = true;
        if (length + 1 < size) line[length++] = c;
    }
    while (length > 0 && std::strchr(" \t\r", line[length - 1])) --length;
    line[length] = 0;
    std::size_t blanks = std::strspn(line, " \t");
    std::memmove(line, line + blanks, length - blanks + 1);
    return true;
}

// Runs the chosen program and tells how it ended, if not as usual. On a terminal the menu
// waits for Enter before it comes back, so that the program's last lines stay on the screen.
// Returns false when the input ends during that wait.
bool run(const Program& program)
{
    print("\n");
    flush();
    Path path = path_of(program);
    platform::Ending ending = platform::run_and_wait(path.text, program.name);
    // The program's last line may have no newline of its own.
    print("\n");
    if (!ending.started)
        print("(%s could not be started: %s)\n", path.text,
              console::platform::reason(ending.error));
    else if (ending.signalled && !platform::has_signals)
        print("(%s was stopped by Ctrl-C)\n", program.name);
    else if (ending.signalled)
        print("(%s was ended by signal %d, %s)\n", program.name, ending.status,
              platform::signal_name(ending.status));
    else if (ending.status != 0)
        print("(%s ended with exit status %d)\n", program.name, ending.status);
    if (platform::on_terminal()) {
        platform::Waited waited = platform::wait_for_enter([] {
            print("Press Enter for the menu");
            flush();
        });
        char rest[64];
        if (waited == platform::Waited::none)
            waited = read_line(rest, sizeof rest) ? platform::Waited::enter : platform::Waited::end;
        if (waited == platform::Waited::end) {
            print("\n");
            return false;
        }
    }
    print("\n");
    return true;
}

int menu()
{
    print_menu();
    for (;;) {
        print("Which program? Its number or name, or q to stop: ");
        char choice[64];
        if (!read_line(choice, sizeof choice)) {
            print("\n");
            return 0;
        }
        if (choice[0] == 0) continue;
        if (std::strcmp(choice, "q") == 0 || std::strcmp(choice, "Q") == 0) return 0;
        const Program* program = chosen(choice);
        if (!program) {
            print("There is no program \"%s\": type a number from 1 to %d or a name.\n", choice,
                  program_count);
            continue;
        }
        if (!run(*program)) return 0;
        print_menu();
    }
}

int launch(int argc, char** argv)
{
    if (argc == 1) return menu();
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        usage();
        return 0;
    }
    if (std::strcmp(first, "--version") == 0) {
        print("console-course %s\n", version);
        return 0;
    }
    if (std::strcmp(first, "--list") == 0) {
        for (int i = 0; i < program_count; ++i) print("%s\n", programs[i].name);
        return 0;
    }
    if (first[0] == '-') {
        complain("unknown option %s (console-course --help shows the usage)", first);
        return 2;
    }
    const Program* program = chosen(first);
    if (!program) {
        complain("there is no program named %s (console-course --list lists them)", first);
        return 2;
    }
    Path path = path_of(*program);
    // The program's own name, then whatever followed it.
    argv[1] = const_cast<char*>(program->name);
    flush();
    platform::run_in_place(path.text, argv + 1);
    int error = errno;
    complain("cannot run %s: %s", path.text, console::platform::reason(error));
    return error == ENOENT ? 127 : 126;
}

} // namespace

int main(int argc, char** argv) { return finish(launch(argc, argv)); }
