// Runs a program on a given input through pipes and collects what it printed.
#pragma once

#include <cstddef>
#include <string>

namespace testing_support {

struct Result {
    std::string out, err;
    int status = -1;
    std::string how; // empty for a normal exit; otherwise what happened (timed out, a signal)
    int signal = 0;  // the signal that ended the program, if one did
    long peak_kib = 0;   // the program's peak resident memory, in KiB
    double seconds = 0;  // the time from its start to its end
};

// Where the program's standard output goes.
enum class Output {
    captured,    // a pipe, read into Result::out
    closed,      // no standard output at all
    full_device, // /dev/full: every write fails with "no space left"
    broken_pipe, // a pipe nobody reads, with SIGPIPE at its default action
};

struct Options {
    bool closed_input = false; // standard input closed instead of fed with the input
    int input_fd = -1;         // standard input read from this descriptor instead of the input
    Output output = Output::captured;
    double time_limit = 20.0;                          // seconds; then the program is killed
    std::size_t output_limit = std::size_t{64} << 20;  // bytes; then the program is killed
};

// Runs PROGRAM with INPUT on its standard input (or with standard input closed), with a time
// limit of 20 seconds and an output limit of 64 MiB.
Result run_program(const char* program, const std::string& input, bool closed_input = false);

// The same with other limits and other places for the output. Safe to call from several
// threads at once: no descriptor of one run leaks into the program of another.
Result run_program(const char* program, const std::string& input, const Options& options);

} // namespace testing_support
