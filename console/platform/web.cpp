// The console's system calls for WebAssembly: the program runs in a web page's worker or under
// node, and web.js, this source's JavaScript side, hands each read and write to whoever runs
// it. Nothing of emscripten's own stdio or file system is linked in: its output is not the
// program's bytes (it adds a newline to an unfinished last line, and keeps text back until an
// exit that a fault report skips).
#include "platform.hpp"

#include <cerrno>

#include "io.hpp"
#include "streams.hpp"

extern "C" {
// Waits for input as long as needed: the program is suspended while the page waits for a line.
// line is that of the read in the program's source that waits.
long console_web_read(int fd, char* buf, std::size_t n, int* error, int line);
// The print at line is about to put its text in the output, behind the buffered bytes that the
// output still holds.
void console_web_print_site(std::size_t buffered, int line);
int console_web_write(int fd, const char* p, std::size_t n, int* error);
int console_web_input_waiting(int fd);
[[noreturn]] void console_web_exit(int status);
}

namespace console::detail {

namespace {
int read_line = 0;  // the line of the read being run, 0 before the first
int print_line = 0; // the line of the last print, 0 before the first
} // namespace

// A run of prints from one statement, a loop's, is one site: told once, when it begins.
void note_print(int line)
{
    if (line == print_line) return;
    print_line = line;
    console_web_print_site(out.len, line);
}

void note_read(int line) { read_line = line; }

} // namespace console::detail

namespace console::platform {

long read(int fd, char* buf, std::size_t n, int& error)
{
    return console_web_read(fd, buf, n, &error, detail::read_line);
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
