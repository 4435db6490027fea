// spawn-probe: the launcher's way of starting a program on Windows (run_program of
// launcher/spawn_windows.cpp), put to the test.
//
//   spawn-probe              runs rpn-eval.exe of the build (in ..\bin from this probe's
//                            folder) on this probe's standard streams and ends with its exit
//                            status, so that rpn-eval's transcript table can be run through it
//   spawn-probe --arguments  checks that arguments reach a program unchanged, blanks, quotes
//                            and backslashes included, and that an exit status comes back
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

int run_program(const char* path, char* const argv[]);

namespace {

// Arguments that a careless command line would split, join or change.
const char* const awkward[] = {
    "plain", "two words", "", "a \"quoted\" word", "back\\slash", "ends in a backslash\\",
    "\\\\server\\share\\", "\"", "tab\there", "100%", nullptr,
};

std::string this_program()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, n);
}

int check_arguments()
{
    int passed = 0, failed = 0;
    std::string self = this_program();
    std::vector<char*> args{self.data(), const_cast<char*>("--echo")};
    for (const char* const* a = awkward; *a; ++a) args.push_back(const_cast<char*>(*a));
    args.push_back(nullptr);
    int status = run_program(self.c_str(), args.data());
    if (status == 0) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL the awkward arguments came to the program changed (status %d)\n", status);
    }

    char* exit_with[] = {self.data(), const_cast<char*>("--exit"), const_cast<char*>("42"), nullptr};
    status = run_program(self.c_str(), exit_with);
    if (status == 42) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL a program that exits with status 42 gives %d\n", status);
    }

    std::string missing = self + ".missing.exe";
    char* none[] = {missing.data(), nullptr};
    status = run_program(missing.c_str(), none);
    if (status == -1 && GetLastError() == ERROR_FILE_NOT_FOUND) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL a program that is not there gives %d (error %lu)\n", status, GetLastError());
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

// The program started by check_arguments: status 0 when it got exactly the awkward arguments.
int echo(int argc, char** argv)
{
    int k = 0;
    for (; awkward[k]; ++k) {
        if (2 + k >= argc) {
            std::printf("  argument %d is missing: [%s]\n", k + 1, awkward[k]);
            return 1;
        }
        if (std::strcmp(argv[2 + k], awkward[k]) != 0) {
            std::printf("  argument %d is [%s], not [%s]\n", k + 1, argv[2 + k], awkward[k]);
            return 1;
        }
    }
    if (2 + k != argc) {
        std::printf("  %d arguments more than given\n", argc - 2 - k);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--arguments") == 0) return check_arguments();
    if (argc > 1 && std::strcmp(argv[1], "--echo") == 0) return echo(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--exit") == 0) return std::atoi(argv[2]);

    std::string self = this_program();
    std::string dir = self.substr(0, self.find_last_of('\\'));
    std::string program = dir + "\\..\\bin\\rpn-eval.exe";
    char* args[] = {program.data(), nullptr};
    int status = run_program(program.c_str(), args);
    if (status < 0) {
        std::fprintf(stderr, "spawn-probe: cannot start %s (error %lu)\n", program.c_str(), GetLastError());
        return 127;
    }
    return status;
}
