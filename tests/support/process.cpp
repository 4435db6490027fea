// Runs a child process on a given input and collects what it printed; see process.hpp.
#include "process.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "escaped.hpp"

namespace test_support {

namespace {

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

[[noreturn]] void broken(const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void close_fd(int& fd)
{
    if (fd >= 0) close(fd);
    fd = -1;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void child_failed(const char* what)
{
    const char* reason = std::strerror(errno);
    (void)!write(2, what, std::strlen(what));
    (void)!write(2, ": ", 2);
    (void)!write(2, reason, std::strlen(reason));
    (void)!write(2, "\n", 1);
    _exit(127);
}

} // namespace

Command Command::program(const std::string& path)
{
    Command c;
    // A cross build runs its programs through an emulator: CONSOLE_TEST_EMULATOR holds its
    // command line, words separated by blanks, and the program's path follows it.
    if (const char* emulator = std::getenv("CONSOLE_TEST_EMULATOR")) {
        std::string word;
        for (const char* p = emulator;; ++p) {
            if (*p != ' ' && *p != '\0') {
                word += *p;
                continue;
            }
            if (!word.empty()) c.argv.push_back(word);
            word.clear();
            if (*p == '\0') break;
        }
    }
    c.argv.push_back(path);
    return c;
}

Command Command::line(std::vector<std::string> argv)
{
    Command c;
    c.argv = std::move(argv);
    return c;
}

Command Command::function(std::function<void()> body)
{
    Command c;
    c.body = std::move(body);
    return c;
}

Child::Child(const Command& command, const Options& options) : options_(options)
{
    // A child that stops reading must not end the test with SIGPIPE; the child itself gets the
    // default action back.
    static const bool ignored = signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignored;

    // Close-on-exec everywhere, so that a child started by another thread meanwhile does not
    // keep this one's pipes open; dup2 clears the flag on the descriptors the child gets.
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    int master = -1;
    char terminal_name[128] = "";
    const bool piped_input = !options.terminal && !options.closed_input && options.input_fd < 0;
    if (options.terminal) {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) || unlockpt(master) ||
            ptsname_r(master, terminal_name, sizeof terminal_name)) {
            broken("a pseudo-terminal");
        }
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ioctl(master, TIOCSWINSZ, &size);
    } else {
        if (piped_input && pipe2(in, O_CLOEXEC)) broken("pipe");
        if ((options.output == Output::captured || options.output == Output::shared) &&
            pipe2(out, O_CLOEXEC)) {
            broken("pipe");
        }
        if (options.output != Output::shared && pipe2(err, O_CLOEXEC)) broken("pipe");
    }
    // The input is in the pipe before the child starts, as much as the pipe holds, as when
    // answers are piped in: a child that reads finds them waiting, whatever the timing.
    pending_ = options.input;
    if (piped_input) {
        fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);
        ssize_t w = pending_.empty() ? 0 : write(in[1], pending_.data(), pending_.size());
        if (w > 0) pending_.erase(0, static_cast<std::size_t>(w));
    }
    std::vector<char*> argv;
    for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::fflush(nullptr); // nothing of this process's own buffers may be written twice
    start_ = now();
    deadline_ = start_ + options.time_limit;
    pid_ = fork();
    if (pid_ < 0) broken("fork");
    if (pid_ == 0) {
        signal(SIGPIPE, SIG_DFL);
        if (options.terminal) {
            // A session of its own whose controlling terminal is the new one, as a login has.
            setsid();
            int slave = open(terminal_name, O_RDWR);
            if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) < 0) child_failed("terminal");
            for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
            if (slave > 2) close(slave);
            close(master);
        } else {
            if (options.closed_input) {
                close(0);
            } else if (dup2(piped_input ? in[0] : options.input_fd, 0) < 0) {
                child_failed("standard input");
            }
            switch (options.output) {
            case Output::captured:
            case Output::shared: dup2(out[1], 1); break;
            case Output::closed: close(1); break;
            case Output::full_device: {
                int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
                if (full < 0 || dup2(full, 1) < 0) child_failed("/dev/full");
                break;
            }
            case Output::broken_pipe: {
                int unread[2];
                if (pipe(unread) || dup2(unread[1], 1) < 0) child_failed("pipe");
                close(unread[0]);
                close(unread[1]);
                break;
            }
            }
            dup2(options.output == Output::shared ? out[1] : err[1], 2);
            // A function runs without an exec, which would have closed them: the ends that are
            // this process's must go, or the child's input never ends.
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
                if (fd > 2) close(fd);
            }
        }
        if (command.body) {
            command.body();
            _exit(0);
        }
        execvp(argv[0], argv.data());
        child_failed(argv[0]);
    }
    if (options.terminal) {
        in_ = master;
        out_ = fcntl(master, F_DUPFD_CLOEXEC, 0);
    } else {
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }
    if (in_ >= 0) fcntl(in_, F_SETFL, fcntl(in_, F_GETFL) | O_NONBLOCK);
}

Child::~Child()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
    }
    close_fd(in_);
    close_fd(out_);
    close_fd(err_);
}

void Child::type(const std::string& text)
{
    if (in_ < 0) return; // its input is closed: nothing typed can reach it
    pending_ += text;
    pump(deadline_, [&] { return pending_.empty(); });
}

void Child::kill_child(const std::string& why)
{
    if (result_.how.empty()) result_.how = why;
    kill(pid_, SIGKILL);
    close_fd(in_);
    close_fd(out_);
    close_fd(err_);
}

bool Child::pump(double deadline, const std::function<bool()>& stop)
{
    for (;;) {
        if (stop && stop()) return true;
        if (in_ >= 0 && pending_.empty() && closing_input_ && !options_.terminal) close_fd(in_);
        if (out_ < 0 && err_ < 0) return !stop;
        if (result_.out.size() + result_.err.size() > options_.output_limit) {
            const std::size_t limit = options_.output_limit;
            char what[64];
            if (limit % (std::size_t{1} << 20) == 0) {
                std::snprintf(what, sizeof what, "printed more than %zu MiB", limit >> 20);
            } else {
                std::snprintf(what, sizeof what, "printed more than %zu bytes", limit);
            }
            kill_child(what);
            return false;
        }
        double left = deadline - now();
        if (left <= 0) return false;
        pollfd p[3];
        int n = 0;
        if (out_ >= 0) p[n++] = {out_, POLLIN, 0};
        if (err_ >= 0) p[n++] = {err_, POLLIN, 0};
        const bool sending = in_ >= 0 && !pending_.empty();
        if (sending) p[n++] = {in_, POLLOUT, 0};
        if (poll(p, static_cast<nfds_t>(n), static_cast<int>(left * 1000) + 1) < 0) {
            if (errno == EINTR) continue;
            broken("poll");
        }
        for (int k = 0; k < n; ++k) {
            if (!p[k].revents) continue;
            if (sending && k == n - 1) {
                ssize_t w = write(in_, pending_.data(), pending_.size());
                if (w > 0) {
                    pending_.erase(0, static_cast<std::size_t>(w));
                } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
                    pending_.clear(); // the child closed its input: the rest is never read
                    if (!options_.terminal) close_fd(in_);
                }
                continue;
            }
            int& fd = p[k].fd == out_ ? out_ : err_;
            char buf[65536];
            ssize_t got = read(fd, buf, sizeof buf);
            if (got > 0) {
                (&fd == &out_ ? result_.out : result_.err)
                    .append(buf, static_cast<std::size_t>(got));
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                // The end of the output; on a terminal EIO, once the child and every other
                // holder of the terminal are gone.
                close_fd(fd);
            }
        }
    }
}

bool Child::wait_for(const std::function<bool(const std::string&)>& seen, double seconds)
{
    double until = now() + seconds;
    return pump(until < deadline_ ? until : deadline_, [&] { return seen(result_.out); });
}

bool Child::wait_for_raw_mode(double seconds)
{
    const double until = std::min(now() + seconds, deadline_);
    for (;;) {
        termios mode;
        if (in_ >= 0 && tcgetattr(in_, &mode) == 0 && !(mode.c_lflag & ICANON)) return true;
        if (now() >= until || in_ < 0 || out_ < 0) return false;
        pump(std::min(now() + 0.002, until), nullptr);
    }
}

Result Child::finish()
{
    closing_input_ = true;
    if (!pump(deadline_, nullptr) && (out_ >= 0 || err_ >= 0)) {
        char what[64];
        std::snprintf(what, sizeof what, "timed out after %g s", options_.time_limit);
        kill_child(what);
    }
    close_fd(in_);
    close_fd(out_);
    close_fd(err_);
    // Its output has ended; it may still take a moment to exit, but no longer than the limit.
    int st = 0;
    rusage usage{};
    for (;;) {
        pid_t got = wait4(pid_, &st, WNOHANG, &usage);
        if (got == pid_) break;
        if (got < 0 && errno != EINTR) broken("wait");
        if (now() > deadline_) {
            char what[64];
            std::snprintf(what, sizeof what, "timed out after %g s", options_.time_limit);
            kill_child(what);
        }
        timespec pause{0, 200000};
        nanosleep(&pause, nullptr);
    }
    pid_ = -1;
    result_.seconds = now() - start_;
    result_.peak_kib = usage.ru_maxrss;
    if (result_.how.empty() && WIFEXITED(st)) {
        result_.status = WEXITSTATUS(st);
    } else if (WIFSIGNALED(st)) {
        result_.signal = WTERMSIG(st);
        if (result_.how.empty())
            result_.how = std::string("killed by signal ") + strsignal(WTERMSIG(st));
    }
    return result_;
}

Result run(const Command& command, const Options& options)
{
    Child child(command, options);
    return child.finish();
}

Result run_program(const std::string& path, const Options& options)
{
    return run(Command::program(path), options);
}

void PrintTo(const Result& r, std::ostream* os)
{
    *os << "{";
    if (!r.how.empty()) *os << r.how << ", ";
    *os << "status " << r.status << ", out \"" << escaped(r.out) << "\", err \"" << escaped(r.err)
        << "\"}";
}

} // namespace test_support
