// spawn-probe: the launcher's way of starting a program on Windows (launcher/platform/windows.cpp)
// put to the test, with copies of this probe as the programs it starts. Each copy learns its
// part from its own name (argv[0], which run_and_wait sets to the name it is given):
//
//   exit-42        ends with status 42
//   through        runs exit-42 in its place: the launcher's status must be the program's
//   echo           checks that it got the awkward arguments below, exactly; status 0 if so
//   echo-through   runs echo in its place with those arguments
//
// Started under any other name, it is a GoogleTest program (built for Windows with the cross
// compiler) that runs the checks.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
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
    "a\\\"b",
    "two\\\\\"quotes\"",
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

std::string described(const Ending& e)
{
    return "started " + std::to_string(e.started) + ", signalled " + std::to_string(e.signalled) +
           ", status " + std::to_string(e.status) + ", error " + std::to_string(e.error);
}

TEST(Spawn, AProgramsExitStatusComesBack)
{
    Ending e = run_and_wait(this_program().c_str(), "exit-42");
    EXPECT_TRUE(e.started && !e.signalled && e.status == 42) << described(e);
}

TEST(Spawn, RunInTheLaunchersPlaceItsStatusIsTheLaunchers)
{
    Ending e = run_and_wait(this_program().c_str(), "through");
    EXPECT_TRUE(e.started && !e.signalled && e.status == 42) << described(e);
}

TEST(Spawn, ArgumentsReachTheProgramUnchanged)
{
    // Blanks, quotes, backslashes: echo checks each and says what differs.
    Ending e = run_and_wait(this_program().c_str(), "echo-through");
    EXPECT_TRUE(e.started && e.status == 0) << described(e);
}

TEST(Spawn, AProgramThatIsNotThereIsNotStartedAndEnoentSaysWhy)
{
    const std::string missing = this_program() + ".missing.exe";
    Ending e = run_and_wait(missing.c_str(), "missing");
    EXPECT_TRUE(!e.started && e.error == ENOENT) << described(e);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string part = argv[0];
    if (part == "exit-42") return 42;
    if (part == "through") return in_place("exit-42", nullptr);
    if (part == "echo") return echo(argc, argv);
    if (part == "echo-through") return in_place("echo", awkward);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
