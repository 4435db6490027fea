#include "harness.hpp"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "streams.hpp"

// The name the library gives this test binary in its own error messages.
namespace console::detail {
extern const char program_name[] = "console-test";
}

namespace console_test {

namespace {

int memory_file(const std::string& content)
{
    int fd = memfd_create("console-test", 0);
    if (fd < 0) std::abort();
    if (!content.empty() && write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        std::abort();
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string contents(int fd)
{
    std::string s;
    char buf[65536];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
    return s;
}

Outcome run_in_child(const std::function<void()>& body, const std::string& input, int out_fd,
                     bool close_out)
{
    int in = memory_file(input);
    int err = memory_file("");
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (close_out) {
            close(1);
            out_fd = 1;
        }
        console::detail::use_descriptors(in, out_fd, err);
        body();
        console::detail::flush_all();
        _exit(0);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    Outcome o;
    o.err = contents(err);
    o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    close(in);
    close(err);
    return o;
}

} // namespace

Outcome run(const std::function<void()>& body, const std::string& input)
{
    int out = memory_file("");
    Outcome o = run_in_child(body, input, out, false);
    o.out = contents(out);
    close(out);
    return o;
}

Outcome run_with_output(const std::function<void()>& body, const char* out_path)
{
    if (*out_path == '\0') return run_in_child(body, "", -1, true);
    int out = open(out_path, O_WRONLY);
    Outcome o = run_in_child(body, "", out, false);
    close(out);
    return o;
}

void PrintTo(const Outcome& o, std::ostream* os)
{
    auto quoted = [os](const std::string& s) {
        *os << '"';
        for (char c : s) {
            if (c == '\n') *os << "\\n";
            else if (c == '\r') *os << "\\r";
            else if (c == '\t') *os << "\\t";
            else *os << c;
        }
        *os << '"';
    };
    *os << "{out ";
    quoted(o.out);
    *os << ", err ";
    quoted(o.err);
    *os << ", status " << o.status << "}";
}

std::string own_error(const std::string& message) { return "console-test: " + message + "\n"; }

} // namespace console_test
