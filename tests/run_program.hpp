// Runs a program on a given input through pipes and collects what it printed.
#pragma once

#include <string>

namespace testing_support {

struct Result {
    std::string out, err;
    int status = -1;
    std::string how; // empty for a normal exit; otherwise what happened (timed out, a signal)
};

// Runs PROGRAM with INPUT on its standard input (or with standard input closed), with a time
// limit of 20 seconds and an output limit of 64 MiB.
Result run_program(const char* program, const std::string& input, bool closed_input = false);

} // namespace testing_support
