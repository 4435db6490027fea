// Every way the library ends a program, and every report it writes on the standard error: the
// arithmetic faults, the math functions' reports and the program's own errors. Their texts and
// exit statuses are all in faults.cpp.
#pragma once

#include <cstddef>

namespace console {

// Ends the program with its own error: the output printed so far is written, unfinished line
// included, then "NAME: MESSAGE" goes to the standard error, and the status is 2.
[[noreturn]] void fail(const char* message);

namespace detail {

// The name that begins the program's own errors. Each program's build defines it; a test or a
// tool linked with the library gets the library's own, "console".
extern const char program_name[];

// The arithmetic faults end the program at once, as the machine's fault handler did: the
// committed output is written (everything up to the last newline, and everything printed
// before the last read), the unfinished line is dropped, and the report follows.
//
// "Divide error", status 3: an Integer division by zero, or -32768 / -1.
[[noreturn]] void divide_error();

// The floating-point exceptions that are faults, the one vocabulary of the hardware's traps
// (console/platform.hpp), the software type's flags (soft_extended.hpp) and the report: when
// one operation raises more than one of them, the first in this order names the fault.
enum class FpKind : unsigned char { invalid, divide_by_zero, overflow };

// "Floating point error: Domain." (an invalid operation), "... Divide by 0." or
// "... Overflow.", status 1.
[[noreturn]] void fp_fault(FpKind kind);

// "FUNCTION: KIND error" after the committed output, for a math function without a proper
// result; the program goes on with the error result.
void math_report(const char* function, const char* kind);

// An index outside an array is a bug in the program, never an outcome of input: after the
// committed output, "NAME: internal error: index I outside an array of N", and the program
// aborts instead of touching memory it does not own.
[[noreturn]] void index_fault(int index, int size);

// The program's own errors, written as fail writes them, all output first.
[[noreturn]] void fail_not_a_number(const char* text, std::size_t n); // "not a number: TEXT"
[[noreturn]] void fail_end_of_input();                                // "unexpected end of input"
[[noreturn]] void fail_word_too_long(int longest); // "word longer than LONGEST characters"
[[noreturn]] void fail_read(int error);            // "read error: REASON"

// "NAME: write error: REASON", status 2, when the standard output cannot be written: what is
// left of the output is lost with it.
[[noreturn]] void fail_write(int error);

} // namespace detail

} // namespace console
