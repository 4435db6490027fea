// The launcher's platform layer on Windows (mingw-w64). There is no exec: a program is started
// as a process of its own, on the launcher's console and standard streams, and waited for. The
// standard streams are set up at start-up by the console library's Windows source, whose reads
// and writes the launcher uses: its menu's bytes are those of the Linux build, as the
// programs' are.
#include "../platform.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>

namespace launcher::platform {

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

// Ctrl-C and Ctrl-Break reach every process on the console: while a program runs they are the
// program's to act on, and the launcher, passing them by, waits on for the program's status.
// Each process gets the key on a thread of its own, so the launcher's may come only after the
// program has ended: within a second of that it is still the program's. At other times the
// console library's handler ends the launcher, as it ends a program.
volatile LONG running = 0;
volatile DWORD ended_at = 0; // GetTickCount() when the last program ended, 0 before any

BOOL WINAPI let_pass_to_program(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    return running || (ended_at != 0 && GetTickCount() - ended_at < 1000);
}

int errno_of(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_BAD_EXE_FORMAT: return ENOEXEC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    default: return EINVAL;
    }
}

// Starts the program at PATH with the arguments ARGV and waits for it to end. Returns false,
// with errno set, when it cannot be started; otherwise its exit code is in code.
bool start_and_wait(const char* path, char* const argv[], DWORD& code)
{
    std::string line;
    for (char* const* a = argv; *a; ++a) {
        if (a != argv) line += ' ';
        append_quoted(line, *a);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Registered last, it is asked before the console library's handler.
    static const bool registered = SetConsoleCtrlHandler(let_pass_to_program, TRUE);
    (void)registered;
    running = 1;
    // The standard handles are inherited: the program reads and writes where the launcher does.
    if (!CreateProcessA(path, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        errno = errno_of(GetLastError());
        running = 0;
        return false;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    ended_at = GetTickCount();
    if (ended_at == 0) ended_at = 1;
    running = 0;
    return true;
}

} // namespace

const char program_suffix[] = ".exe";

const char manuals[] = "Each program has a manual, manual\\NAME.txt beside console-course.exe;\n"
                       "manual\\console-course.txt lists them.";

// A console window moves to the next line as soon as a character is written in its last
// column, and a newline after it would then leave an empty line: the menu's lines end before
// the last column of the window, or of the usual narrowest window of 80 columns.
int menu_width()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
        const int columns = info.srWindow.Right - info.srWindow.Left + 1;
        if (columns > 1) return columns - 1;
    }
    return 79;
}

int menu_height()
{
    if (const char* lines = std::getenv("LINES"); lines && std::atoi(lines) > 0)
        return std::atoi(lines);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return info.srWindow.Bottom - info.srWindow.Top + 1;
    return 0;
}

bool on_terminal()
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

bool own_folder(char* folder, std::size_t size)
{
    DWORD n = GetModuleFileNameA(nullptr, folder, static_cast<DWORD>(size));
    if (n == 0 || n >= size) return false;
    char* slash = std::strrchr(folder, '\\');
    if (char* other = std::strrchr(folder, '/'); other && (!slash || other > slash)) slash = other;
    if (!slash) return false;
    *slash = 0;
    return true;
}

bool full_folder(const char* path, char* full, std::size_t size)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    DWORD n = GetFullPathNameA(path, static_cast<DWORD>(size), full, nullptr);
    return n > 0 && n < size;
}

// The launcher ends with the program's exit status, whatever it is, as the program itself
// would have.
void run_in_place(const char* path, char* const argv[])
{
    DWORD code;
    if (!start_and_wait(path, argv, code)) return;
    ExitProcess(code);
}

const char* signal_name(int signal) { return signal == SIGINT ? "Interrupt" : "Unknown signal"; }

const bool has_signals = false;

Waited wait_for_enter(void (*ask)())
{
    ask();
    return Waited::none;
}

// A program that Ctrl-C ended has the status Windows gives for it, shown as the interrupt that
// it is.
Ending run_and_wait(const char* path, const char* name)
{
    Ending ending;
    char* argv[] = {const_cast<char*>(name), nullptr};
    // The menu reads on after the program: the program is told to leave it what it does not use.
    SetEnvironmentVariableA("CONSOLE_COURSE_SHARED_INPUT", "1");
    DWORD code;
    if (!start_and_wait(path, argv, code)) {
        ending.error = errno;
        return ending;
    }
    ending.started = true;
    if (code == static_cast<DWORD>(STATUS_CONTROL_C_EXIT)) {
        ending.signalled = true;
        ending.status = SIGINT;
    } else {
        ending.status = static_cast<int>(code);
    }
    return ending;
}

} // namespace launcher::platform
