// Runs a program on a given input through pipes and collects what it printed.
#include "run_program.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace testing_support {

namespace {

// Ends the whole test process with status 2, so a failure of the harness itself never comes back
// as a Result. It reads errno, so call it directly after the failing call.
[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "run_program: %s: %s\n", what, std::strerror(errno));
    std::exit(2);
}

// The monotonic clock keeps the deadline and the measured run time right when the system's wall
// clock is set meanwhile.
double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

} // namespace

Result run_program(const char* program, const std::string& input, bool closed_input)
{
    Options options;
    options.closed_input = closed_input;
    return run_program(program, input, options);
}

Result run_program(const char* program, const std::string& input, const Options& options)
{
    const bool closed_input = options.closed_input;
    const bool captured = options.output == Output::captured;
    // A cross build runs each program through an emulator: CONSOLE_TEST_EMULATOR holds its
    // command line, words separated by blanks, and the program's path follows it.
    std::vector<std::string> words;
    // The terminating null is handled like a blank, so the last word is stored before the loop
    // ends. Empty words are skipped: "emu  -x" with two blanks gives "emu" and "-x". With the
    // variable unset or blank, words stays empty and the program is started directly.
    if (const char* emulator = std::getenv("CONSOLE_TEST_EMULATOR")) {
        std::string word;
        for (const char* c = emulator;; ++c) {
            if (*c != ' ' && *c != '\0') {
                word += *c;
                continue;
            }
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (*c == '\0') break;
        }
    }
    // These pointers lead into the strings of words, so words must not change from here until the
    // exec. The null pointer at the end is required by execvp.
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(const_cast<char*>(program));
    args.push_back(nullptr);
    // Close-on-exec everywhere, so that a program started by another thread meanwhile does not
    // keep this one's pipes open; dup2 clears the flag on the descriptors the program gets.
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) die("pipe");
    const double start = now();
    pid_t pid = fork();
    if (pid < 0) die("fork");
    if (pid == 0) {
        if (closed_input) {
            close(0);
        } else {
            dup2(options.input_fd >= 0 ? options.input_fd : in[0], 0);
        }
        switch (options.output) {
        case Output::captured: dup2(out[1], 1); break;
        case Output::closed: close(1); break;
        case Output::full_device: {
            int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
            if (full < 0 || dup2(full, 1) < 0) _exit(127);
            break;
        }
        case Output::broken_pipe: {
            int unread[2];
            if (pipe(unread) || dup2(unread[1], 1) < 0) _exit(127);
            // With both originals closed, descriptor 1 is a pipe without a reader. SIGPIPE is then
            // reset because an ignored signal stays ignored across exec, and a write would return
            // an error instead of ending the program.
            close(unread[0]);
            close(unread[1]);
            signal(SIGPIPE, SIG_DFL);
            break;
        }
        }
        dup2(err[1], 2);
        if (words.empty()) {
            execl(program, program, static_cast<char*>(nullptr));
        } else {
            execvp(args[0], args.data());
        }
        // Descriptor 2 is already the error pipe, so this message reaches the caller in
        // Result::err, with status 127. _exit leaves out the exit handlers and the stdio buffers
        // copied from the parent.
        std::perror("exec");
        _exit(127);
    }
    // The parent must drop its copies of the child's ends: while it held a write end itself,
    // reading that pipe would never reach end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A blocking write of a large input could wait for a child that is itself waiting for its full
    // output pipe to be emptied. Non-blocking writes let the loop below serve both directions.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    Result r;
    std::size_t sent = 0;
    int to_child = in[1];
    if (closed_input || input.empty() || options.input_fd >= 0) {
        close(to_child);
        to_child = -1;
    }
    bool out_open = captured, err_open = true;
    const double deadline = start + options.time_limit;
    const std::size_t limit = options.output_limit;
    while (out_open || err_open) {
        pollfd p[3];
        int n = 0;
        if (out_open) p[n++] = {out[0], POLLIN, 0};
        if (err_open) p[n++] = {err[0], POLLIN, 0};
        if (to_child >= 0) p[n++] = {to_child, POLLOUT, 0};
        double left = deadline - now();
        // The size is tested between reads, so r.out can end up to one 65536-byte read above the
        // limit.
        if (left <= 0 || r.out.size() > limit) {
            kill(pid, SIGKILL);
            char what[64];
            if (left <= 0) {
                std::snprintf(what, sizeof what, "timed out after %g s", options.time_limit);
            } else if (limit % (std::size_t{1} << 20) == 0) {
                std::snprintf(what, sizeof what, "printed more than %zu MiB", limit >> 20);
            } else {
                std::snprintf(what, sizeof what, "printed more than %zu bytes", limit);
            }
            r.how = what;
            break;
        }
        // The conversion cuts off fractions, so one millisecond is added: with 0.0004 s left the
        // timeout is 1, not 0, and the loop does not spin until the deadline.
        if (poll(p, static_cast<nfds_t>(n), static_cast<int>(left * 1000) + 1) < 0) {
            if (errno == EINTR) continue;
            die("poll");
        }
        for (int k = 0; k < n; ++k) {
            // Any event counts, a hang-up included; the read then returns 0 and marks that stream
            // as finished.
            if (!p[k].revents) continue;
            if (p[k].fd == to_child) {
                ssize_t w = write(to_child, input.data() + sent, input.size() - sent);
                if (w > 0) sent += static_cast<std::size_t>(w);
                if (w < 0 && errno != EAGAIN) sent = input.size(); // the program closed its input
                if (sent == input.size()) {
                    close(to_child);
                    to_child = -1;
                }
                continue;
            }
            char buf[65536];
            ssize_t got = read(p[k].fd, buf, sizeof buf);
            bool is_out = p[k].fd == out[0];
            if (got > 0) {
                (is_out ? r.out : r.err).append(buf, static_cast<std::size_t>(got));
            } else {
                (is_out ? out_open : err_open) = false;
            }
        }
    }
    if (to_child >= 0) close(to_child);
    close(out[0]);
    close(err[0]);
    int st = 0;
    rusage usage{};
    // The child is reaped after a kill too. wait4 reports the resource usage of this one child, so
    // the peak memory is not mixed with that of other runs.
    while (wait4(pid, &st, 0, &usage) < 0 && errno == EINTR) {}
    r.seconds = now() - start;
    r.peak_kib = usage.ru_maxrss;
    // If the loop killed the program, how already holds the reason; status then stays -1 and
    // signal 0 rather than showing the harness's own SIGKILL.
    if (r.how.empty()) {
        if (WIFEXITED(st)) {
            r.status = WEXITSTATUS(st);
        } else if (WIFSIGNALED(st)) {
            r.signal = WTERMSIG(st);
            r.how = std::string("killed by signal ") + strsignal(WTERMSIG(st));
        }
    }
    return r;
}

} // namespace testing_support
