// The console's system calls for WebAssembly: the program runs in a web page's worker or under
// node, and web.js, this source's JavaScript side, hands each read and write to whoever runs
// it. Nothing of emscripten's own stdio or file system is linked in: its output is not the
// program's bytes (it adds a newline to an unfinished last line, and keeps text back until an
// exit that a fault report skips).
#include "platform.hpp"

#include <cerrno>

extern "C" {
// Waits for input as long as needed: the program is suspended while the page waits for a line.
long console_web_read(int fd, char* buf, std::size_t n, int* error);
int console_web_write(int fd, const char* p, std::size_t n, int* error);
int console_web_input_waiting(int fd);
[[noreturn]] void console_web_exit(int status);
}

namespace console::platform {

long read(int fd, char* buf, std::size_t n, int& error)
{
    return console_web_read(fd, buf, n, &error);
}

bool write(int fd, const char* p, std::size_t n, int& error)
{
    return console_web_write(fd, p, n, &error) != 0;
}

bool input_waiting(int fd) { return console_web_input_waiting(fd) != 0; }

void exit_now(int status) { console_web_exit(status); }

// The words of the GNU C library, so that a program under node words a failed read or write as
// the native program does; these are the failures that a read or a write of a pipe, a file, a
// directory or a terminal can meet.
const char* reason(int error)
{
    switch (error) {
    case EPIPE: return "Broken pipe";
    case ENOSPC: return "No space left on device";
    case EIO: return "Input/output error";
    case EBADF: return "Bad file descriptor";
    case EFBIG: return "File too large";
    case EDQUOT: return "Disk quota exceeded";
    case EINVAL: return "Invalid argument";
    case EAGAIN: return "Resource temporarily unavailable";
    case EACCES: return "Permission denied";
    case EPERM: return "Operation not permitted";
    case ENXIO: return "No such device or address";
    case ECONNRESET: return "Connection reset by peer";
    case EISDIR: return "Is a directory";
    default: return "Unknown error";
    }
}

} // namespace console::platform
