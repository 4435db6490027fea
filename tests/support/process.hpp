// Runs a child process (a built program, a command, or a function in a fork) on a given input
// and collects what it printed and how it ended. Every test that starts a process goes through
// here.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace test_support {

// Where the child's standard output goes.
enum class Output {
    captured,    // a pipe of its own, read into Result::out
    shared,      // one pipe for standard output and standard error both, as a terminal or 2>&1
                 // would give it, read into Result::out
    closed,      // no standard output at all
    full_device, // /dev/full: every write fails with "no space left"
    broken_pipe, // a pipe nobody reads
};

struct Options {
    std::string input;         // written to its standard input through a pipe, up to 64 KiB
                               // of it before the child starts, as when answers are piped in
    bool closed_input = false; // standard input closed instead
    int input_fd = -1;         // standard input read from this descriptor instead
    Output output = Output::captured;
    bool terminal = false;    // all three streams on a new pseudo-terminal of 80 columns and
                              // 25 rows instead (its output, the echo of what is typed
                              // included, goes to out)
    double time_limit = 20.0; // seconds; then the child is killed
    std::size_t output_limit = std::size_t{64} << 20; // bytes; then the child is killed
};

struct Result {
    std::string out, err;
    int status = -1;   // the exit status, or -1 when it did not exit
    int signal = 0;    // the signal that ended it, if one did
    std::string how;   // empty for an exit; otherwise what happened ("timed out after 20 s")
    long peak_kib = 0; // its peak resident memory
    double seconds = 0;
};

// How GoogleTest shows a Result.
void PrintTo(const Result& r, std::ostream* os);

// What to start: a program by its path with no arguments, through the emulator that
// CONSOLE_TEST_EMULATOR names when it is set (a cross build's programs); a command line found
// on the PATH; or a function, run in a fork of this process, which exits with status 0 when it
// returns.
struct Command {
    static Command program(const std::string& path);
    static Command line(std::vector<std::string> argv);
    static Command function(std::function<void()> body);

    std::vector<std::string> argv;
    std::function<void()> body;
};

// A running child whose input can be given a piece at a time, for dialogues that answer what
// the child has shown. Its output is read as it comes.
class Child {
public:
    Child(const Command& command, const Options& options);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Sends text to its standard input, reading its output meanwhile, before it returns (unless
    // the child stops reading first).
    void type(const std::string& text);
    // Reads its output until `seen` holds for what it has printed so far (Result::out), for at
    // most `seconds`; false when it does not by then or the output ends first.
    bool wait_for(const std::function<bool(const std::string&)>& seen, double seconds);
    // On a terminal: reads its output until the child has taken the terminal out of line mode
    // (canonical input off), as a program that reads key by key does, for at most `seconds`.
    bool wait_for_raw_mode(double seconds);
    // Closes its input once everything typed is sent, reads its output to the end and waits for
    // it to end; it is killed at the time limit.
    Result finish();

    const std::string& out() const { return result_.out; }

private:
    // Moves input and output until `stop` holds, the output ends, or the deadline passes.
    bool pump(double deadline, const std::function<bool()>& stop);
    void kill_child(const std::string& why);

    Options options_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string pending_;
    bool closing_input_ = false;
    double start_ = 0, deadline_ = 0;
    Result result_;
};

// Runs it to its end with the options' input.
Result run(const Command& command, const Options& options = {});

// The same for a program by its path.
Result run_program(const std::string& path, const Options& options = {});

} // namespace test_support
