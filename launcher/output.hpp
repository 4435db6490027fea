// The launcher's standard output and its errors. The output is kept in a buffer and written
// where the launcher waits for input or starts a program, through the console library's
// writes. When it cannot be written, nothing more of it is tried, the launcher goes on, and it
// ends as a program of the course does when its output fails: "console-course: write error:
// REASON" on the standard error, status 2.
#pragma once

namespace launcher {

// Prints as printf does, into the buffer.
[[gnu::format(printf, 1, 2)]] void print(const char* format, ...);

// Writes what the buffer holds.
void flush();

// "console-course: MESSAGE" on the standard error, after the output printed before it.
[[gnu::format(printf, 1, 2)]] void complain(const char* format, ...);

// The status to end the launcher with, STATUS, once the output is written; when any of it
// could not be, the launcher ends here with the write error instead.
int finish(int status);

} // namespace launcher
