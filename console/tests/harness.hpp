// Runs a piece of a program in a child process, as a program would run: with the given input
// on its standard input, and its standard output, standard error and exit status captured
// (through the tests' one child runner, tests/support/process.hpp).
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace console_test {

struct Outcome {
    std::string out, err;
    int status = -1; // exit status, or -1 when the child did not exit normally

    bool operator==(const Outcome&) const = default;
};

// How GoogleTest shows an Outcome in a failure.
void PrintTo(const Outcome& o, std::ostream* os);

// Runs body as main would (its output flushed when it returns, status 0).
Outcome run(const std::function<void()>& body, const std::string& input = "");

// The same with standard output on the named file (e.g. /dev/full), or closed when out_path is
// empty; the returned out is then empty.
Outcome run_with_output(const std::function<void()>& body, const char* out_path);

// The program's error line as the library spells it, for this test binary.
std::string own_error(const std::string& message);

} // namespace console_test
