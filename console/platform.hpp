// The platform seam: the few calls through which the library meets the system. Everything else
// in the library is one code for every platform; each platform has one source in platform/.
#pragma once
#include <cstddef>

#include "faults.hpp"

namespace console::platform {

// Reads at most n bytes from descriptor fd into buf, waiting for them as a blocking read does
// (a non-blocking descriptor is waited on; an interrupted call is retried). Returns the number
// read, 0 at the end of the input, or -1 with the reason's code in error.
long read(int fd, char* buf, std::size_t n, int& error);

// Writes all n bytes to descriptor fd, retrying short and interrupted writes. Returns false with
// the reason's code in error when it cannot (a closed pipe is such a failure, not a signal).
bool write(int fd, const char* p, std::size_t n, int& error);

// True when input is already waiting on fd (or its end has come), so that the next read will
// not wait for the user; false when the program would wait. When it cannot tell, false, so that
// a prompt is written before the wait.
bool input_waiting(int fd);

// The input fd shared with a program that reads it after this one (the menu of console-course,
// which says so in the environment, CONSOLE_COURSE_SHARED_INPUT) and that cannot be moved back
// in (a pipe): then the program reads no byte past the line it needs.
bool input_shared(int fd);

// Moves the offset of the input fd back by n bytes, where it is a file that can be moved in,
// so that whoever reads it next reads those bytes; false where it cannot.
bool give_back(int fd, std::size_t n);

// Ends the process at once with the given status: no destructors, no flushing.
[[noreturn]] void exit_now(int status);

// The reason for an error code, in words, as strerror words it.
const char* reason(int error);

// From now on, a trap of the floating-point unit on one of the exceptions of detail::FpKind,
// which the hardware extended arithmetic lets trap, calls report with the kind the system
// names (when one instruction raises more than one, the system names the first of them in
// FpKind's order), on the thread that trapped, before anything else runs there. report ends the
// process and never returns. Any other arithmetic trap (an integer division the processor
// refused) ends the process as it would have without this. Unmasking the exceptions is the
// caller's business. Only the hardware extended arithmetic calls it, once, before main; a
// platform that always has the software extended type (the web) need not define it.
void on_floating_point_trap(void (*report)(detail::FpKind kind));

} // namespace console::platform
