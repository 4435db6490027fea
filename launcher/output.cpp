// The launcher's output, written as the programs write theirs, and its one write error.
#include "output.hpp"

#include <cstddef>
#include <stdarg.h>
#include <stdio.h>

#include "console/faults.hpp"
#include "console/platform.hpp"

// The launcher's own errors, the write error among them, begin with its name.
namespace console::detail {
extern const char program_name[] = "console-course";
}

namespace launcher {

namespace {

char buffer[8192];
std::size_t length = 0;
int write_error = 0; // the reason of the first write that failed, 0 while none has

// Formats into what is left of the buffer, writing the buffer out first when the text does
// not fit (a text longer than the whole buffer is cut).
void append(const char* format, va_list args)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        va_list copy;
        va_copy(copy, args);
        const std::size_t room = sizeof buffer - length;
        // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): va_copy, two lines up
        const int n = vsnprintf(buffer + length, room, format, copy);
        va_end(copy);
        if (n < 0) return;
        if (static_cast<std::size_t>(n) < room || length == 0) {
            length += static_cast<std::size_t>(n) < room ? static_cast<std::size_t>(n) : room - 1;
            return;
        }
        flush();
    }
}

} // namespace

void print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    append(format, args);
    va_end(args);
}

void flush()
{
    if (length > 0 && write_error == 0) {
        int error = 0;
        if (!console::platform::write(1, buffer, length, error)) write_error = error;
    }
    length = 0;
}

// The standard error is written at once; a failure there has nowhere to be reported.
void complain(const char* format, ...)
{
    flush();
    char line[512];
    int n = snprintf(line, sizeof line, "%s: ", console::detail::program_name);
    va_list args;
    va_start(args, format);
    // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): va_start, the line before
    int m = vsnprintf(line + n, sizeof line - static_cast<std::size_t>(n) - 1, format, args);
    va_end(args);
    std::size_t end = static_cast<std::size_t>(n) + (m < 0 ? 0 : static_cast<std::size_t>(m));
    if (end > sizeof line - 2) end = sizeof line - 2;
    line[end++] = '\n';
    int error;
    (void)console::platform::write(2, line, end, error);
}

int finish(int status)
{
    flush();
    if (write_error != 0) console::detail::fail_write(write_error);
    return status;
}

} // namespace launcher
