// syscall_counts BIN PROGRAMS: counts, with strace, the reads of the standard input and the
// writes of the standard output that the programs make.
//
// Piped in one piece, an input takes at most one read per 64 KiB begun and the one that meets
// its end, and the output at most one write per full 64 KiB and one for the rest, and one more
// for each report on the standard error, before which the output so far must be out: for the
// long prepared sessions of the benchmarks and for the input of every case of every program's
// transcript table. Typed a line at a time, each line answering the prompt before it, a
// dialogue takes at most one write per wait for input, and one at the end.
//
// Without strace the test is skipped (status 77).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cases.hpp"
#include "dialogue_input.hpp"

extern char** environ;

namespace {

constexpr long block = 1 << 16;

int passed = 0, failed = 0;

// A failure is always shown; a success when `shown`.
void check(bool ok, const std::string& what, bool shown = false)
{
    if (ok) {
        ++passed;
        if (shown) std::printf("ok: %s\n", what.c_str());
    } else {
        ++failed;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

std::string find_strace()
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        std::size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/strace";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) return "";
        start = end + 1;
    }
}

std::string strace_path;
std::string trace_path;

struct Counts {
    long reads = 0;  // read calls on the standard input
    long writes = 0; // write calls on the standard output
    long reports = 0; // write calls on the standard error
    std::string out;
    bool ended = false;
};

// Counts the calls in strace's log: one call a line, "PID read(0, ...) = N" and so on.
void count_calls(Counts& c)
{
    FILE* f = std::fopen(trace_path.c_str(), "r");
    if (!f) return;
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        const char* p = line;
        while (*p >= '0' && *p <= '9') ++p;
        while (*p == ' ') ++p;
        if (std::strncmp(p, "read(0,", 7) == 0) ++c.reads;
        if (std::strncmp(p, "write(1,", 8) == 0) ++c.writes;
        if (std::strncmp(p, "write(2,", 8) == 0) ++c.reports;
    }
    std::fclose(f);
}

// Starts the program under strace with its standard input and output on the given pipes.
pid_t start_traced(const std::string& program, int in_fd, int out_fd)
{
    std::vector<std::string> args = {strace_path, "-f", "-qq", "-s", "0", "-e", "trace=read,write",
                                     "-e", "signal=none", "-o", trace_path, program};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    unlink(trace_path.c_str()); // no count from an earlier run
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int e = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (e != 0) {
        std::printf("cannot start %s: %s\n", argv[0], std::strerror(e));
        std::exit(2);
    }
    return pid;
}

// Reads what is there, waiting up to `ms` milliseconds for it; false at the end of the output.
bool read_some(int fd, std::string& out, int ms)
{
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buf[1 << 16];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    out.append(buf, static_cast<std::size_t>(n));
    return true;
}

// Reads the output to its end; a program silent for 20 seconds is stopped and counts as failed.
void finish(pid_t pid, int out_fd, Counts& c)
{
    bool silent = false;
    for (;;) {
        pollfd p{out_fd, POLLIN, 0};
        if (poll(&p, 1, 20000) == 0) {
            silent = true;
            kill(pid, SIGKILL);
            break;
        }
        if (!read_some(out_fd, c.out, 0)) break;
    }
    close(out_fd);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    c.ended = !silent && WIFEXITED(status);
    count_calls(c);
}

// The whole input in the pipe before the program starts, as when answers are piped in.
Counts piped(const std::string& program, const std::string& input)
{
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    int size = 1 << 16;
    while (static_cast<std::size_t>(size) < input.size()) size <<= 1;
    if (size > (1 << 16) && fcntl(in[1], F_SETPIPE_SZ, size) < size) {
        std::printf("cannot make a pipe of %d bytes\n", size);
        std::exit(2);
    }
    if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        std::perror("write");
        std::exit(2);
    }
    close(in[1]);
    pid_t pid = start_traced(program, in[0], out[1]);
    close(in[0]);
    close(out[1]);
    Counts c;
    finish(pid, out[0], c);
    return c;
}

// The program ran to its end, and strace saw it: any output came through writes it counted.
bool traced(const Counts& c) { return c.ended && (c.out.empty() || c.writes > 0); }

std::string counts_text(const Counts& c, std::size_t in_size)
{
    std::string text = std::to_string(c.reads) + " reads of " + std::to_string(in_size) +
                       " bytes, " + std::to_string(c.writes) + " writes of " +
                       std::to_string(c.out.size()) + " bytes";
    if (c.reports > 0) text += ", " + std::to_string(c.reports) + " reports";
    return text;
}

void check_piped(const std::string& name, const std::string& program, const std::string& input,
                 bool shown = false)
{
    Counts c = piped(program, input);
    long in_size = static_cast<long>(input.size());
    long out_size = static_cast<long>(c.out.size());
    long blocks_begun = (in_size + block - 1) / block;
    long full_blocks = out_size / block;
    check(traced(c) && c.reads <= blocks_begun + 1 && c.writes <= full_blocks + 1 + c.reports,
          name + ": " + counts_text(c, input.size()), shown);
}

// A line typed, and the text the program's output ends with when it next waits for the user.
struct Exchange {
    const char* typed;
    const char* prompt;
};

void check_typed(const std::string& name, const std::string& program, const char* first_prompt,
                 const std::vector<Exchange>& dialogue)
{
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    pid_t pid = start_traced(program, in[0], out[1]);
    close(in[0]);
    close(out[1]);
    Counts c;
    // The prompt, printed after the first `seen` bytes of the output.
    std::size_t seen = 0;
    auto wait_for = [&](const char* prompt) {
        std::size_t n = std::strlen(prompt);
        for (int tries = 0; tries < 1000; ++tries) {
            if (c.out.size() > seen && c.out.size() >= n &&
                c.out.compare(c.out.size() - n, n, prompt) == 0) {
                return true;
            }
            if (!read_some(out[0], c.out, 20)) return false;
        }
        return false;
    };
    bool answered = wait_for(first_prompt);
    long lines = 0;
    std::size_t typed = 0;
    for (const Exchange& e : dialogue) {
        if (!answered) break;
        seen = c.out.size();
        ssize_t len = static_cast<ssize_t>(std::strlen(e.typed));
        if (write(in[1], e.typed, static_cast<std::size_t>(len)) != len) break;
        ++lines;
        typed += static_cast<std::size_t>(len);
        if (e.prompt) answered = wait_for(e.prompt);
    }
    close(in[1]);
    finish(pid, out[0], c);
    check(answered && traced(c) && c.reads <= lines + 1 && c.writes <= c.reads + 1,
          name + " typed line by line: " + std::to_string(lines) + " lines, " +
              counts_text(c, typed),
          true);
}

void check_dialogues(const std::string& bin)
{
    for (const char* name : {"fibonacci", "ring-queue", "travel-distance", "matrix-product",
                             "number-triangle"}) {
        std::string input;
        bench::input_for(name, input);
        check_piped(std::string(name) + " piped", bin + "/" + name, input, true);
    }

    const char* choice = "\nEnter Ur Choice\n:";
    const char* element = "\nEnter the Element\n";
    std::vector<Exchange> queue;
    for (const char* letter : {"a\n", "b\n", "c\n"}) {
        queue.push_back({"1\n", element});
        queue.push_back({letter, choice});
    }
    for (const char* typed : {"3\n", "2\n", "x\n", "3\n", "2\n", "2\n", "2\n"}) {
        queue.push_back({typed, choice});
    }
    queue.push_back({"4\n", nullptr});
    check_typed("ring-queue", bin + "/ring-queue", "\nEnter ur Choice\n:", queue);

    const char* times = "\nEnter value of time t1 and t2\n";
    const char* velocity = "Enter the initial velocity of the vehicle(u)in m/sec\n";
    const char* acceleration = "Enter the acceleration(a) in m/se2\n";
    const char* more = "Do u want to continue(1/0)?\n";
    std::vector<Exchange> travel = {
        {"0 10\n", velocity}, {"5\n", acceleration}, {"2\n", more}, {"1\n", times},
        // The second instant comes on a line of its own: no prompt is printed in between.
        {"10\n", nullptr}, {"4\n", velocity}, {"-1.5\n", acceleration},
        {"9.8\n", more}, {"maybe\n", more}, {"0\n", nullptr},
    };
    check_typed("travel-distance", bin + "/travel-distance", times, travel);
}

void check_cases(const std::string& bin, const std::string& sources, const std::string& name)
{
    std::string table = sources + "/" + name + "/cases.txt";
    std::string program = bin + "/" + name;
    struct stat st;
    if (stat(table.c_str(), &st) != 0 || access(program.c_str(), X_OK) != 0) return;
    for (const testing_support::Case& c : testing_support::read_cases(table.c_str())) {
        if (c.closed_input) continue;
        check_piped(name + ", " + c.name, program, c.input);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: syscall_counts BIN PROGRAMS\n");
        return 2;
    }
    strace_path = find_strace();
    if (strace_path.empty()) {
        std::printf("strace is not installed: the system calls are not counted\n");
        return 77;
    }
    char dir[] = "/tmp/syscall-counts.XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 2;
    }
    trace_path = std::string(dir) + "/trace";

    std::string bin = argv[1], sources = argv[2];
    check_dialogues(bin);
    if (DIR* d = opendir(sources.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') check_cases(bin, sources, e->d_name);
        }
        closedir(d);
    }

    unlink(trace_path.c_str());
    rmdir(dir);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
