// The platform seam on POSIX systems.
#include "platform.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace console::platform {

namespace {

// A non-blocking descriptor (one the program inherited so) is waited on as a blocking one.
void wait_until(int fd, short events)
{
    pollfd p{fd, events, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {}
}

void (*trap_report)(detail::FpKind);

// The kernel names the exception it trapped on by the same priority as the report: invalid,
// then zero divide, then overflow. Any other SIGFPE (an integer division the machine refused)
// gets the default action: returning runs the instruction again, which ends the program.
void on_sigfpe(int, siginfo_t* info, void*)
{
    detail::FpKind kind;
    switch (info->si_code) {
    case FPE_FLTINV: kind = detail::FpKind::invalid; break;
    case FPE_FLTDIV: kind = detail::FpKind::divide_by_zero; break;
    case FPE_FLTOVF: kind = detail::FpKind::overflow; break;
    default: std::signal(SIGFPE, SIG_DFL); return;
    }
    trap_report(kind);
}

} // namespace

long read(int fd, char* buf, std::size_t n, int& error)
{
    for (;;) {
        ssize_t r = ::read(fd, buf, n);
        if (r >= 0) return static_cast<long>(r);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            wait_until(fd, POLLIN);
            continue;
        }
        error = errno;
        return -1;
    }
}

// A pipe that nobody reads raises SIGPIPE here, and its default action ends the program before
// the write returns, as it ends any other program; only where SIGPIPE is ignored does the write
// come back, failed with EPIPE.
bool write(int fd, const char* p, std::size_t n, int& error)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            wait_until(fd, POLLOUT);
        } else {
            error = w == 0 ? EIO : errno;
            return false;
        }
    }
    return true;
}

// Any event at all means that a read returns at once: data, the end of the input, or an error.
bool input_waiting(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

// Whether the input is shared: -1 until first asked (the programs are single-threaded, and a
// plain variable needs none of the C++ run-time's guards).
int shared_input = -1;

bool input_shared(int fd)
{
    if (shared_input < 0) {
        const char* said = std::getenv("CONSOLE_COURSE_SHARED_INPUT");
        shared_input = said != nullptr && said[0] != 0 && lseek(fd, 0, SEEK_CUR) < 0 ? 1 : 0;
    }
    return shared_input != 0;
}

bool give_back(int fd, std::size_t n)
{
    return n > 0 && lseek(fd, -static_cast<off_t>(n), SEEK_CUR) >= 0;
}

[[noreturn]] void exit_now(int status) { _exit(status); }

const char* reason(int error) { return std::strerror(error); }

void on_floating_point_trap(void (*report)(detail::FpKind kind))
{
    trap_report = report;
    struct sigaction action {};
    action.sa_sigaction = on_sigfpe;
    // No SA_RESTART: the handler returns only for a SIGFPE that is no trap of the floating-point
    // unit (one sent by kill, say), and every call here that waits goes on by itself when a
    // signal interrupts it, poll included, which SA_RESTART would not restart.
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
    // A blocked SIGFPE, inherited from whoever started the program, would end it without the
    // report.
    sigset_t fpe;
    sigemptyset(&fpe);
    sigaddset(&fpe, SIGFPE);
    sigprocmask(SIG_UNBLOCK, &fpe, nullptr);
}

} // namespace console::platform
