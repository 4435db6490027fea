// spawn-probe: the launcher's way of starting a program on Windows (launcher/platform/windows.cpp)
// put to the test, with copies of this probe as the programs it starts. Each copy learns its
// part from its own name (argv[0], which run_and_wait sets to the name it is given):
//
//   exit-42        ends with status 42
//   through        runs exit-42 in its place: the launcher's status must be the program's
//   echo           checks that it got the awkward arguments below, exactly; status 0 if so
//   echo-through   runs echo in its place with those arguments
//
// Started under any other name, it runs the checks and prints "N passed, N failed".
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "platform.hpp"

namespace {

using namespace launcher::platform;

// Arguments that a careless command line would split, join or change.
const char* const awkward[] = {
    "plain",
    "two words",
    "",
    "a \"quoted\" word",
    "back\\slash",
    "ends in a backslash\\",
    "\\\\server\\share\\",
    "\"",
    "tab\there",
    "100%",
    nullptr,
};

std::string this_program()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, n);
}

int echo(int argc, char** argv)
{
    int k = 0;
    for (; awkward[k]; ++k) {
        if (1 + k >= argc) {
            std::printf("  argument %d is missing: [%s]\n", k + 1, awkward[k]);
            return 1;
        }
        if (std::strcmp(argv[1 + k], awkward[k]) != 0) {
            std::printf("  argument %d is [%s], not [%s]\n", k + 1, argv[1 + k], awkward[k]);
            return 1;
        }
    }
    if (1 + k != argc) {
        std::printf("  %d arguments more than given\n", argc - 1 - k);
        return 1;
    }
    return 0;
}

// Runs this probe again in this one's place, as NAME with the arguments ARGS.
int in_place(const char* name, const char* const* args)
{
    const std::string self = this_program();
    std::vector<char*> argv{const_cast<char*>(name)};
    for (; args && *args; ++args) argv.push_back(const_cast<char*>(*args));
    argv.push_back(nullptr);
    std::fflush(stdout);
    run_in_place(self.c_str(), argv.data());
    std::printf("  run_in_place returned: %s\n", std::strerror(errno));
    return 125;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string part = argv[0];
    if (part == "exit-42") return 42;
    if (part == "through") return in_place("exit-42", nullptr);
    if (part == "echo") return echo(argc, argv);
    if (part == "echo-through") return in_place("echo", awkward);

    const std::string self = this_program();
    int passed = 0, failed = 0;
    auto check = [&](bool ok, const std::string& what, const Ending& e) {
        (ok ? passed : failed)++;
        if (!ok)
            std::printf("FAILED: %s (started %d, status %d, error %d)\n", what.c_str(), e.started,
                        e.status, e.error);
    };
    Ending e = run_and_wait(self.c_str(), "exit-42");
    check(e.started && !e.signalled && e.status == 42, "a program's exit status comes back", e);
    e = run_and_wait(self.c_str(), "through");
    check(e.started && !e.signalled && e.status == 42,
          "run in the launcher's place, its status is the launcher's", e);
    e = run_and_wait(self.c_str(), "echo-through");
    check(e.started && e.status == 0,
          "arguments reach the program unchanged: blanks, quotes, backslashes", e);
    const std::string missing = self + ".missing.exe";
    e = run_and_wait(missing.c_str(), "missing");
    check(!e.started && e.error == ENOENT,
          "a program that is not there is not started, and ENOENT says why", e);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
