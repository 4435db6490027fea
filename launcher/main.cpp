// console-course: starts the programs of the course, from a menu or by name.
//
//   console-course              the menu: the programs numbered in their groups; the one
//                               chosen by number or name runs, then the menu comes back,
//                               until q or the end of the input
//   console-course NAME [ARG...] the program NAME in the launcher's place
//   console-course --list       the programs' names, one a line
//
// The installed programs are in ../libexec/console-course/ from the launcher's folder; in the
// build tree they are beside it.
#include "course.hpp"
#include "platform.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

using namespace launcher;

const Program* find(const char* name)
{
    for (int i = 0; i < program_count; ++i)
        if (std::strcmp(programs[i].name, name) == 0) return &programs[i];
    return nullptr;
}

struct Path {
    char text[PATH_MAX + 64];
};

// The program's executable: installed under the libexec folder, or beside the launcher in
// the build tree.
Path path_of(const Program& program)
{
    char folder[PATH_MAX];
    if (!platform::own_folder(folder, sizeof folder)) std::strcpy(folder, ".");
    Path path;
    std::snprintf(path.text, sizeof path.text, "%s/%s/%s%s", folder, programs_from_bin,
                  program.name, platform::program_suffix);
    if (!platform::can_run(path.text))
        std::snprintf(path.text, sizeof path.text, "%s/%s%s", folder, program.name,
                      platform::program_suffix);
    return path;
}

void usage()
{
    std::printf("usage: console-course            choose a program of the course from a menu\n"
                "       console-course NAME       run the program NAME\n"
                "       console-course --list     list the programs' names\n"
                "       console-course --help     show this help\n"
                "       console-course --version  show the version\n"
                "%s\n",
                platform::manuals);
}

// One line of the menu: the number, the name and as much of the summary as fits in the width,
// cut after a word.
void print_entry(int number, const Program& program)
{
    char lead[40];
    int used = std::snprintf(lead, sizeof lead, "%3d  %-16s", number, program.name);
    const char* summary = program.summary;
    int length = static_cast<int>(std::strlen(summary));
    int room = platform::menu_width - used;
    if (length <= room) {
        std::printf("%s%s\n", lead, summary);
        return;
    }
    int cut = room - 3;
    while (cut > 0 && summary[cut] != ' ') --cut;
    if (cut == 0) cut = room - 3;
    std::printf("%s%.*s...\n", lead, cut, summary);
}

void print_menu()
{
    std::printf("The console course: %d small programs of a course of elementary exercises.\n",
                program_count);
    for (int g = 0; g < group_count; ++g) {
        std::printf("\n%s\n", groups[g]);
        for (int i = 0; i < program_count; ++i)
            if (programs[i].group == g) print_entry(i + 1, programs[i]);
    }
    std::printf("\n");
}

// Reads one line of the standard input a byte at a time, so that whatever follows it is left
// for the program that runs next, and trims the blanks around it; a line too long for LINE is
// cut. Returns false at the end of the input.
bool read_line(char* line, std::size_t size)
{
    std::size_t length = 0;
    bool any = false;
    for (;;) {
        char c;
        ssize_t n = read(0, &c, 1);
        if (n < 0 && errno == EINTR) continue;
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

// The program the user means by CHOICE, a number from the menu or a name.
const Program* chosen(const char* choice)
{
    std::size_t digits = std::strspn(choice, "0123456789");
    if (digits > 0 && choice[digits] == 0) {
        int number = digits <= 3 ? std::atoi(choice) : 0;
        return number >= 1 && number <= program_count ? &programs[number - 1] : nullptr;
    }
    return find(choice);
}

int menu()
{
    print_menu();
    for (;;) {
        std::printf("Which program? Its number or name, or q to stop: ");
        std::fflush(stdout);
        char choice[64];
        if (!read_line(choice, sizeof choice)) {
            std::printf("\n");
            return 0;
        }
        if (choice[0] == 0) continue;
        if (std::strcmp(choice, "q") == 0 || std::strcmp(choice, "Q") == 0) return 0;
        const Program* program = chosen(choice);
        if (!program) {
            std::printf("There is no program \"%s\": type a number from 1 to %d or a name.\n",
                        choice, program_count);
            continue;
        }
        std::printf("\n");
        std::fflush(stdout);
        Path path = path_of(*program);
        platform::Ending ending = platform::run_and_wait(path.text, program->name);
        // The program's last line may have no newline of its own.
        std::printf("\n");
        if (!ending.started)
            std::printf("(%s could not be started: %s)\n", path.text, std::strerror(ending.error));
        else if (ending.signalled)
            std::printf("(%s was ended by signal %d, %s)\n", program->name, ending.status,
                        platform::signal_name(ending.status));
        else if (ending.status != 0)
            std::printf("(%s ended with exit status %d)\n", program->name, ending.status);
        std::printf("\n");
        print_menu();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 1) return menu();
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        usage();
        return 0;
    }
    if (std::strcmp(first, "--version") == 0) {
        std::printf("console-course %s\n", version);
        return 0;
    }
    if (std::strcmp(first, "--list") == 0) {
        for (int i = 0; i < program_count; ++i) std::printf("%s\n", programs[i].name);
        return 0;
    }
    if (first[0] == '-') {
        std::fprintf(stderr,
                     "console-course: unknown option %s (console-course --help shows the usage)\n",
                     first);
        return 2;
    }
    const Program* program = find(first);
    if (!program) {
        std::fprintf(
            stderr,
            "console-course: there is no program named %s (console-course --list lists them)\n",
            first);
        return 2;
    }
    Path path = path_of(*program);
    // The program's own name, then whatever followed it.
    argv[1] = const_cast<char*>(program->name);
    platform::run_in_place(path.text, argv + 1);
    int error = errno;
    std::fprintf(stderr, "console-course: cannot run %s: %s\n", path.text, std::strerror(error));
    return error == ENOENT ? 127 : 126;
}
