// pipe-run: runs a command with a prepared input on its standard input, through a pipe, and its
// standard output into a pipe that is read to the end, the way a user pipes answers through a
// program. With --runs and --repeat it times the runs and prints the median.
//
//   pipe-run [--runs R] [--out FILE] INPUT -- COMMAND [ARGUMENT...]
//   pipe-run --repeat K [--runs R] INPUT -- COMMAND [ARGUMENT...] [-- COMMAND [ARGUMENT...]]...
//
// The input is in the pipe, whole, before the command starts, when the pipe can be made large
// enough; otherwise it is written while the command runs. Without --repeat, the command runs
// (R times), its output goes to FILE (or is dropped) and its exit status is pipe-run's. With
// --repeat, each command runs R times, each run timed from its start to its end with its output
// read, and the times are summed; the commands take turns run by run, so that a change of the
// machine's speed meets them alike. That is done K times, and the median of each command's K
// sums is printed in seconds, one line per command.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "text.hpp"

extern char** environ;

namespace {

[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "pipe-run: %s: %s\n", what, std::strerror(errno));
    std::exit(125);
}

std::string read_file(const char* path)
{
    std::string text;
    if (!test_support::read_file(path, text)) die(path);
    return text;
}

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Run {
    int status = 0;
    double seconds = 0;
};

// One run of the command; the output is appended to *output unless it is null.
Run run_once(const std::string& input, char** command, std::string* output)
{
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) die("pipe");

    // The whole input waits in the pipe when the pipe can hold it.
    std::size_t written = 0;
    std::size_t want = 1 << 16;
    while (want < input.size()) want <<= 1;
    if (want > (1 << 16)) (void)fcntl(in[1], F_SETPIPE_SZ, static_cast<int>(want));
    if (fcntl(in[1], F_GETPIPE_SZ) >= static_cast<int>(input.size())) {
        while (written < input.size()) {
            ssize_t w = write(in[1], input.data() + written, input.size() - written);
            if (w < 0) die("write");
            written += static_cast<std::size_t>(w);
        }
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);

    double start = now();
    pid_t pid;
    // NOLINTNEXTLINE(clang-analyzer-core.NonNullParamChecker): main passes no empty command
    int e = posix_spawnp(&pid, command[0], &actions, nullptr, command, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (e != 0) {
        errno = e;
        die(command[0]);
    }
    close(in[0]);
    close(out[1]);
    if (written == input.size()) {
        close(in[1]);
        in[1] = -1;
    } else {
        (void)fcntl(in[1], F_SETFL, O_NONBLOCK);
    }

    char buf[1 << 16];
    for (;;) {
        pollfd p[2] = {{out[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
        int n = poll(p, in[1] >= 0 ? 2 : 1, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            die("poll");
        }
        if (in[1] >= 0 && (p[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = write(in[1], input.data() + written, input.size() - written);
            if (w > 0) written += static_cast<std::size_t>(w);
            if (w < 0 && errno != EAGAIN && errno != EINTR) written = input.size(); // no reader
            if (written == input.size()) {
                close(in[1]);
                in[1] = -1;
            }
        }
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t r = read(out[0], buf, sizeof buf);
            if (r == 0) break;
            if (r < 0) {
                if (errno == EINTR) continue;
                die("read");
            }
            if (output) output->append(buf, static_cast<std::size_t>(r));
        }
    }
    close(out[0]);
    if (in[1] >= 0) close(in[1]);

    Run result;
    while (waitpid(pid, &result.status, 0) < 0) {
        if (errno != EINTR) die("waitpid");
    }
    result.seconds = now() - start;
    return result;
}

int exit_code(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char** argv)
{
    long runs = 1, repeat = 0;
    const char* out_path = nullptr;
    int a = 1;
    for (; a < argc && argv[a][0] == '-' && argv[a][1] == '-' && argv[a][2] != '\0'; a += 2) {
        if (a + 1 >= argc) break;
        if (std::strcmp(argv[a], "--runs") == 0) {
            runs = std::atol(argv[a + 1]);
        } else if (std::strcmp(argv[a], "--repeat") == 0) {
            repeat = std::atol(argv[a + 1]);
        } else if (std::strcmp(argv[a], "--out") == 0) {
            out_path = argv[a + 1];
        } else {
            break;
        }
    }
    if (a + 2 >= argc || std::strcmp(argv[a + 1], "--") != 0 || runs < 1 || repeat < 0) {
        std::fprintf(stderr,
                     "usage: pipe-run [--runs R] [--repeat K] [--out FILE] INPUT -- COMMAND...\n");
        return 125;
    }
    std::string input = read_file(argv[a]);
    char** command = argv + a + 2;

    // The commands, each ended by "--" or by the end of the arguments.
    std::vector<char**> commands{command};
    for (char** p = command; *p; ++p) {
        if (std::strcmp(*p, "--") == 0) {
            *p = nullptr;
            if (p[1]) commands.push_back(p + 1);
        }
    }

    if (repeat == 0) {
        std::string output;
        int status = 0;
        for (long r = 0; r < runs; ++r) {
            output.clear();
            status = run_once(input, command, &output).status;
        }
        if (out_path) {
            FILE* f = std::fopen(out_path, "wb");
            if (!f || std::fwrite(output.data(), 1, output.size(), f) != output.size() ||
                std::fclose(f) != 0) {
                die(out_path);
            }
        }
        return exit_code(status);
    }

    std::vector<std::vector<double>> sums(commands.size());
    for (long k = 0; k < repeat; ++k) {
        std::vector<double> sum(commands.size());
        for (long r = 0; r < runs; ++r) {
            for (std::size_t c = 0; c < commands.size(); ++c) {
                Run one = run_once(input, commands[c], nullptr);
                if (exit_code(one.status) != 0) {
                    std::fprintf(stderr, "pipe-run: %s ended with status %d\n", commands[c][0],
                                 exit_code(one.status));
                    return 1;
                }
                sum[c] += one.seconds;
            }
        }
        for (std::size_t c = 0; c < commands.size(); ++c) sums[c].push_back(sum[c]);
    }
    for (auto& s : sums) {
        std::sort(s.begin(), s.end());
        std::size_t m = s.size();
        double median = m % 2 ? s[m / 2] : (s[m / 2 - 1] + s[m / 2]) / 2;
        std::printf("%.6f\n", median);
    }
    return 0;
}
