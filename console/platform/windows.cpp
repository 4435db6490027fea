// The console's system calls on Windows (mingw-w64). The C run-time's descriptors 0 to 2 carry
// the bytes unchanged, as on Linux; whether input is waiting is asked of the console, the pipe
// or the file behind the descriptor, since there is no poll.
#include "platform.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace console::platform {

namespace {

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool is_console(HANDLE h, DWORD& mode)
{
    return GetFileType(h) == FILE_TYPE_CHAR && GetConsoleMode(h, &mode);
}

// An internal error (an index outside an array) reports itself and then aborts. Windows' abort
// ends a program with status 3, which is the divide error's; this gives it the status that a
// POSIX shell shows for the same abort on Linux (128 plus the signal's number 6), so that the
// two builds agree and neither looks like an arithmetic fault.
constexpr int aborted_status = 134;

extern "C" void end_aborted(int) { _exit(aborted_status); }

// Ctrl-C and Ctrl-Break end the program, with the status Windows gives for them, once its
// console read is over. Windows ends a console read at once when one is pressed, and the read
// below then ends the program. Under wine the read waits on, and a read still waiting when its
// process ends stays with the console: the next line typed would go to it, and a launcher that
// reads the console after the program would wait in vain for its own. So the handler lets the
// read end first, giving it the Enter that wine does not, and the program ends from there;
// a program that is not reading ends at once.
volatile LONG interrupted = 0;
volatile LONG reading_fd = -1; // the descriptor being read, -1 when none is

[[noreturn]] void end_interrupted() { ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT)); }

BOOL WINAPI on_interrupt(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    InterlockedExchange(&interrupted, 1);
    Sleep(200); // time for a read that Windows has ended to end the program
    const int fd = static_cast<int>(reading_fd);
    DWORD mode;
    if (fd >= 0 && is_console(handle_of(fd), mode)) {
        INPUT_RECORD enter[2] = {};
        for (int k = 0; k < 2; ++k) {
            enter[k].EventType = KEY_EVENT;
            enter[k].Event.KeyEvent.bKeyDown = k == 0;
            enter[k].Event.KeyEvent.wRepeatCount = 1;
            enter[k].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
            enter[k].Event.KeyEvent.uChar.AsciiChar = '\r';
        }
        DWORD written;
        if (WriteConsoleInputA(handle_of(fd), enter, 2, &written)) Sleep(2000);
    }
    end_interrupted();
}

struct StartUp {
    StartUp()
    {
        // In text mode the run-time turns every "\n" written into "\r\n": output and errors go
        // out in binary mode, byte for byte what the Linux build writes.
        _setmode(1, _O_BINARY);
        _setmode(2, _O_BINARY);
        // Input from a pipe or a file is read byte for byte too. Typed input stays in text
        // mode: the console gives Enter as "\r\n", which the run-time makes the "\n" that the
        // programs expect, and Ctrl-Z at the start of a line the end of the input.
        DWORD mode;
        if (!is_console(handle_of(0), mode)) _setmode(0, _O_BINARY);
        std::signal(SIGABRT, end_aborted);
        SetConsoleCtrlHandler(on_interrupt, TRUE);
    }
} start_up;

// The C library's code for a system error met writing, for reason() to word.
int error_code(DWORD error)
{
    switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED: return EPIPE; // the pipe's reader has gone (wine says so)
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_INVALID_HANDLE:
    case ERROR_ACCESS_DENIED: return EBADF; // no standard output, or one opened for reading
    default: return EIO;
    }
}

// Whether a read of the console would return without waiting. A console in line mode (as it
// is unless a program changed it) hands over nothing until Enter is pressed, so what must be
// waiting is a key press of Enter among the input events; keys typed ahead without it still
// leave the read waiting. Out of line mode any key that gives a character will do.
bool typed_input_waiting(HANDLE h, DWORD mode)
{
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(h, &count) || count == 0) return false;
    INPUT_RECORD events[256];
    DWORD seen = 0;
    if (!PeekConsoleInputA(h, events, count < 256 ? count : 256, &seen)) return false;
    const bool line_mode = (mode & ENABLE_LINE_INPUT) != 0;
    for (DWORD k = 0; k < seen; ++k) {
        if (events[k].EventType != KEY_EVENT || !events[k].Event.KeyEvent.bKeyDown) continue;
        char c = events[k].Event.KeyEvent.uChar.AsciiChar;
        if (line_mode ? c == '\r' : c != '\0') return true;
    }
    return false;
}

void (*trap_report)(detail::FpKind);

// The first handler to see an exception: before any frame's handler, and before the C
// run-time's last-chance filter, which would hand a floating-point exception to a SIGFPE
// handler without saying which one it was. Windows names the exception by the same priority
// as the report (an x87 stack fault is an invalid operation there too); an exception of any
// other kind goes on to the handlers that would have had it.
LONG CALLBACK on_exception(EXCEPTION_POINTERS* exception)
{
    detail::FpKind kind;
    switch (exception->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_STACK_CHECK: kind = detail::FpKind::invalid; break;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: kind = detail::FpKind::divide_by_zero; break;
    case EXCEPTION_FLT_OVERFLOW: kind = detail::FpKind::overflow; break;
    default: return EXCEPTION_CONTINUE_SEARCH;
    }
    // The exception may still be pending in the unit, to trap again at its next instruction.
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("fnclex");
#endif
    trap_report(kind);
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

long read(int fd, char* buf, std::size_t n, int& error)
{
    // A closed standard input is a descriptor that is not open, as on Linux. Windows gives such
    // a process no handle; wine gives it one that cannot be read (ERROR_INVALID_FUNCTION),
    // which the run-time would report as an invalid argument.
    HANDLE h = handle_of(fd);
    if (h == INVALID_HANDLE_VALUE || h == nullptr) {
        error = EBADF;
        return -1;
    }
    const unsigned count = n < (1u << 30) ? static_cast<unsigned>(n) : 1u << 30;
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        reading_fd = fd;
        int r = _read(fd, buf, count);
        reading_fd = -1;
        if (interrupted) end_interrupted();
        if (r < 0) {
            const DWORD why = GetLastError();
            error = why == ERROR_INVALID_FUNCTION || why == ERROR_INVALID_HANDLE ? EBADF : errno;
            return -1;
        }
        // Ctrl-C during a console read ends the read with nothing and the error "aborted", and
        // the handler above runs on another thread. That is not the end of the input: the
        // program ends once the handler has run, or, where Ctrl-C is ignored and no handler
        // runs, reads on.
        if (r == 0 && GetLastError() == ERROR_OPERATION_ABORTED) {
            for (int k = 0; k < 50 && !interrupted; ++k) Sleep(10);
            if (interrupted) end_interrupted();
            continue;
        }
        return r;
    }
}

bool write(int fd, const char* p, std::size_t n, int& error)
{
    HANDLE h = handle_of(fd);
    if (h == INVALID_HANDLE_VALUE || h == nullptr) {
        error = EBADF;
        return false;
    }
    while (n > 0) {
        const DWORD count = n < (1u << 30) ? static_cast<DWORD>(n) : 1u << 30;
        DWORD written = 0;
        if (!WriteFile(h, p, count, &written, nullptr)) {
            error = error_code(GetLastError());
            return false;
        }
        if (written == 0) {
            error = EIO;
            return false;
        }
        p += written;
        n -= written;
    }
    return true;
}

bool input_waiting(int fd)
{
    HANDLE h = handle_of(fd);
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return false;
    switch (GetFileType(h)) {
    case FILE_TYPE_DISK: return true; // a file's next bytes, or its end, are always there
    case FILE_TYPE_PIPE: {
        DWORD available = 0;
        if (PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr)) return available > 0;
        // A pipe whose writer has closed it has its end waiting. Under wine a Unix pipe cannot
        // be looked into (error 50, not supported): like any pipe that cannot be, it may wait.
        return GetLastError() == ERROR_BROKEN_PIPE;
    }
    case FILE_TYPE_CHAR: {
        DWORD mode;
        if (GetConsoleMode(h, &mode)) return typed_input_waiting(h, mode);
        return true; // the NUL device, whose end comes at once
    }
    default: return false;
    }
}

// Whether the input is shared: -1 until first asked.
int shared_input = -1;

bool input_shared(int fd)
{
    if (shared_input < 0) {
        const char* said = std::getenv("CONSOLE_COURSE_SHARED_INPUT");
        HANDLE h = handle_of(fd);
        shared_input = said != nullptr && said[0] != 0 && h != INVALID_HANDLE_VALUE &&
                               h != nullptr && GetFileType(h) != FILE_TYPE_DISK
                           ? 1
                           : 0;
    }
    return shared_input != 0;
}

bool give_back(int fd, std::size_t n)
{
    return n > 0 && _lseeki64(fd, -static_cast<long long>(n), SEEK_CUR) >= 0;
}

void exit_now(int status) { _exit(status); }

const char* reason(int error) { return std::strerror(error); }

void on_floating_point_trap(void (*report)(detail::FpKind kind))
{
    trap_report = report;
    AddVectoredExceptionHandler(1, on_exception);
}

} // namespace console::platform
