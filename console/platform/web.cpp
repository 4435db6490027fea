// The console's system calls for WebAssembly: the program runs in a web page's worker or under
// node, and web.js, this source's JavaScript side, hands each read and write to whoever runs
// it. Nothing of emscripten's own stdio or file system is linked in: its output is not the
// program's bytes (it adds a newline to an unfinished last line, and keeps text back until an
// exit that a fault report skips).
#include "platform.hpp"

#include <cerrno>
#include <cstring>

#include "io.hpp"
#include "real.hpp"
#include "streams.hpp"

extern "C" {
// A failure comes back as the name of its error code ("EBADF"), written into error_name, which
// holds error_name_size bytes. The read waits for input as long as needed: the program is
// suspended while the page waits for a line; line is that of the read in the program's source
// that waits.
long console_web_read(int fd, char* buf, std::size_t n, char* error_name, int line);
int console_web_write(int fd, const char* p, std::size_t n, char* error_name);
// The print at line is about to put its text in the output, behind the buffered bytes that the
// output still holds.
void console_web_print_site(std::size_t buffered, int line);
int console_web_input_waiting(int fd);
[[noreturn]] void console_web_exit(int status);
// Returns once the page's engine has run its queue: the program is suspended meanwhile.
void console_web_pause();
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

// The bytes of the standard output written so far: with those still in its buffer, where the
// output stands at each step of a stepping run (web_steps.cpp).
std::size_t output_written = 0;

// Three pauses, after 2^20, 2^22 and 2^24 stores (ode-solver's steps on the page reach them
// about 0.02 s, 0.1 s and 0.4 s in): the engine compiles a function that has run long in the
// background, and one of them finds main's optimised code ready. After them, one more only
// every 2^32 stores.
namespace {
unsigned pauses = 0;
}

void pause_for_engine()
{
    console_web_pause();
    stores_until_pause = ++pauses < 3 ? 1u << (20 + 2 * pauses) : ~0u;
}

} // namespace console::detail

namespace console::platform {

namespace {

// The failures that a read or a write of a pipe, a file, a directory or a terminal can meet,
// as the host names them and in the words of the GNU C library, so that a program under node
// words a failed read or write as the native program does. Any other is an input/output error.
struct Error {
    int code;
    const char* name;
    const char* words;
};
constexpr Error errors[] = {
    {EPIPE, "EPIPE", "Broken pipe"},
    {ENOSPC, "ENOSPC", "No space left on device"},
    {EIO, "EIO", "Input/output error"},
    {EBADF, "EBADF", "Bad file descriptor"},
    {EFBIG, "EFBIG", "File too large"},
    {EDQUOT, "EDQUOT", "Disk quota exceeded"},
    {EINVAL, "EINVAL", "Invalid argument"},
    {EAGAIN, "EAGAIN", "Resource temporarily unavailable"},
    {EACCES, "EACCES", "Permission denied"},
    {EPERM, "EPERM", "Operation not permitted"},
    {ENXIO, "ENXIO", "No such device or address"},
    {ECONNRESET, "ECONNRESET", "Connection reset by peer"},
    {EISDIR, "EISDIR", "Is a directory"},
};

// Room for the longest name the host may give; a longer one is cut, and so unknown.
constexpr std::size_t error_name_size = 16;

int code_of(const char* name)
{
    for (const Error& e : errors)
        if (std::strcmp(e.name, name) == 0) return e.code;
    return EIO;
}

} // namespace

long read(int fd, char* buf, std::size_t n, int& error)
{
    char name[error_name_size] = "";
    long r = console_web_read(fd, buf, n, name, detail::read_line);
    if (r < 0) error = code_of(name);
    return r;
}

bool write(int fd, const char* p, std::size_t n, int& error)
{
    char name[error_name_size] = "";
    if (console_web_write(fd, p, n, name) != 0) {
        if (fd == 1) detail::output_written += n;
        return true;
    }
    error = code_of(name);
    return false;
}

bool input_waiting(int fd) { return console_web_input_waiting(fd) != 0; }

// The page and the node launchers give each program an input of its own.
bool input_shared(int) { return false; }
bool give_back(int, std::size_t) { return false; }

void exit_now(int status) { console_web_exit(status); }

const char* reason(int error)
{
    for (const Error& e : errors)
        if (e.code == error) return e.words;
    return "Unknown error";
}

} // namespace console::platform
