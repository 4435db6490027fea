// Starting a program of the course on Windows, where there is no exec: the launcher starts the
// program as a process of its own, on the same console and standard streams, and waits for it.
//
//   int run_program(const char* path, char* const argv[]);
//
// Runs the program at PATH (a full path, or one relative to the current folder; no search)
// with the arguments ARGV (argv[0] first, ending with a null pointer), its standard input,
// output and error those of the launcher, and returns its exit status once it has ended: what
// the launcher then exits with, or shows before its menu comes back. Returns -1 when the
// program cannot be started; GetLastError() tells why.
//
// While the program runs, Ctrl-C and Ctrl-Break end the program alone: the launcher lets them
// pass, so that its menu can come back after an interrupted program too.
#include <string>

#include <windows.h>

namespace {

// One argument as the C run-time's start-up code splits a command line back into arguments:
// quoted when it is empty or holds a blank or a quote; inside the quotes a quote is preceded
// by a backslash, and so is each backslash that comes before a quote or the closing quote.
void append_quoted(std::string& line, const char* arg)
{
    const std::string a = arg;
    if (!a.empty() && a.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += a;
        return;
    }
    line += '"';
    for (std::size_t k = 0;; ++k) {
        std::size_t backslashes = 0;
        while (k < a.size() && a[k] == '\\') {
            ++backslashes;
            ++k;
        }
        if (k == a.size()) {
            line.append(backslashes * 2, '\\');
            break;
        }
        if (a[k] == '"') {
            line.append(backslashes * 2 + 1, '\\');
        } else {
            line.append(backslashes, '\\');
        }
        line += a[k];
    }
    line += '"';
}

BOOL WINAPI let_pass_to_program(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

} // namespace

int run_program(const char* path, char* const argv[])
{
    std::string line;
    for (char* const* a = argv; *a; ++a) {
        if (a != argv) line += ' ';
        append_quoted(line, *a);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The handler is the launcher's own and is not inherited: the program keeps the default
    // handling of Ctrl-C, which ends it.
    SetConsoleCtrlHandler(let_pass_to_program, TRUE);
    if (!CreateProcessA(path, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        DWORD error = GetLastError();
        SetConsoleCtrlHandler(let_pass_to_program, FALSE);
        SetLastError(error);
        return -1;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    SetConsoleCtrlHandler(let_pass_to_program, FALSE);
    return static_cast<int>(status);
}
