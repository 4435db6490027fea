// Counts, with strace, the reads of the standard input and the writes of the standard output
// that the programs make.
//
// Piped in one piece, an input takes at most one read per 64 KiB begun and the one that meets
// its end, and the output at most one write per full 64 KiB and one for the rest, and one more
// for each report on the standard error, before which the output so far must be out: for the
// long prepared sessions of the benchmarks and for the input of every case of every program's
// transcript table. Typed a line at a time, each line answering the prompt before it, a
// dialogue takes at most one write per wait for input, and one at the end.
//
// Without strace, or where it cannot trace (ptrace forbidden), the tests are skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cases.hpp"
#include "dialogue_input.hpp"
#include "escaped.hpp"
#include "process.hpp"
#include "programs.hpp"

using namespace test_support;

namespace {

constexpr long block = 1 << 16;
constexpr double time_limit = 120; // strace slows the longest sessions down to seconds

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

// A directory of this process's own for strace's log, removed at the end.
struct TraceFile {
    std::string dir, path;
    TraceFile()
    {
        char name[] = "/tmp/syscall-counts.XXXXXX";
        if (mkdtemp(name)) {
            dir = name;
            path = dir + "/trace";
        }
    }
    ~TraceFile()
    {
        unlink(path.c_str());
        rmdir(dir.c_str());
    }
};

const std::string& trace_path()
{
    static TraceFile file;
    return file.path;
}

const std::string& strace_path()
{
    static const std::string path = find_strace();
    return path;
}

// The leak checker of a sanitizer build cannot work under ptrace and would end the program
// with an error of its own; the other tests check for leaks.
Command traced_command(const std::string& program)
{
    unlink(trace_path().c_str()); // no count from an earlier run
    return Command::line({strace_path(), "-f", "-qq", "-s", "0", "-e", "trace=read,write", "-e",
                          "signal=none", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", trace_path(),
                          program});
}

struct Counts {
    bool logged = false; // strace wrote its log
    long reads = 0;      // read calls on the standard input
    long writes = 0;     // write calls on the standard output
    long reports = 0;    // write calls on the standard error
};

// Counts the calls in strace's log: one call a line, "PID read(0, ...) = N" and so on.
Counts count_calls()
{
    Counts c;
    FILE* f = std::fopen(trace_path().c_str(), "r");
    if (!f) return c;
    c.logged = true;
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
    return c;
}

// Why the counts cannot be taken here, or "" when they can: strace must be installed and able
// to trace a program that reads and writes.
const std::string& strace_problem()
{
    static const std::string problem = []() -> std::string {
        if (strace_path().empty())
            return "strace is not installed: the system calls are not counted";
        if (trace_path().empty()) return "no directory for strace's log";
        Options options;
        options.input = "5\n";
        Result r = run(traced_command(program_path("signum")), options);
        Counts c = count_calls();
        if (r.status != 0 || r.out != "Enter value of x\n:Y=1" || c.reads == 0 || c.writes == 0) {
            return "strace cannot trace here: " + r.err;
        }
        return "";
    }();
    return problem;
}

#define SKIP_WITHOUT_STRACE()                                                                      \
    do {                                                                                           \
        if (!strace_problem().empty()) GTEST_SKIP() << strace_problem();                           \
    } while (false)

std::string counts_text(const Counts& c, std::size_t in_size, std::size_t out_size)
{
    std::string text = std::to_string(c.reads) + " reads of " + std::to_string(in_size) +
                       " bytes, " + std::to_string(c.writes) + " writes of " +
                       std::to_string(out_size) + " bytes";
    if (c.reports > 0) text += ", " + std::to_string(c.reports) + " reports";
    return text;
}

// The whole input in the pipe before the program starts, as when answers are piped in. The
// program must end by itself, and strace must have seen it work: its output through writes it
// counted.
Result check_piped(const std::string& program, const std::string& input)
{
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    int size = 1 << 16;
    while (static_cast<std::size_t>(size) < input.size()) size <<= 1;
    if (size > (1 << 16) && fcntl(in[1], F_SETPIPE_SZ, size) < size) {
        throw std::runtime_error("cannot make a pipe of " + std::to_string(size) + " bytes");
    }
    if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        throw std::runtime_error("cannot fill the pipe");
    }
    close(in[1]);
    Options options;
    options.input_fd = in[0];
    options.time_limit = time_limit;
    Result r = run(traced_command(program), options);
    close(in[0]);
    Counts c = count_calls();
    const std::string counts = counts_text(c, input.size(), r.out.size());
    testing::Test::RecordProperty("counts", counts);
    EXPECT_EQ(r.how, "");
    EXPECT_TRUE(c.logged) << "strace wrote no log";
    EXPECT_TRUE(r.out.empty() || c.writes > 0) << counts;
    long in_size = static_cast<long>(input.size());
    long out_size = static_cast<long>(r.out.size());
    EXPECT_LE(c.reads, (in_size + block - 1) / block + 1) << counts;
    EXPECT_LE(c.writes, out_size / block + 1 + c.reports) << counts;
    return r;
}

class PipedSession : public testing::TestWithParam<std::string> {};

TEST_P(PipedSession, TakesOneReadAndOneWritePerBlock)
{
    SKIP_WITHOUT_STRACE();
    std::string input;
    ASSERT_TRUE(bench::input_for(GetParam(), input));
    Result r = check_piped(program_path(GetParam()), input);
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Benchmarks, PipedSession,
                         testing::Values("fibonacci", "ring-queue", "travel-distance",
                                         "matrix-product", "number-triangle"),
                         [](const testing::TestParamInfo<std::string>& p) {
                             return test_name(p.param);
                         });

class PipedCases : public testing::TestWithParam<std::string> {};

TEST_P(PipedCases, TakeOneReadAndOneWritePerBlock)
{
    SKIP_WITHOUT_STRACE();
    for (const Case& c : read_cases(table_path(GetParam()))) {
        if (c.closed_input) continue;
        SCOPED_TRACE("the case \"" + c.name + "\"");
        Result r = check_piped(program_path(GetParam()), c.input);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, c.status);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, PipedCases, testing::ValuesIn(programs()),
                         [](const testing::TestParamInfo<std::string>& p) {
                             return test_name(p.param);
                         });

// A line typed, and the text the program's output ends with when it next waits for the user.
struct Exchange {
    const char* typed;
    const char* prompt;
};

// Types each line once the prompt before it is shown.
void check_typed(const std::string& program, const char* first_prompt,
                 const std::vector<Exchange>& dialogue)
{
    Options options;
    options.time_limit = time_limit;
    Child child(traced_command(program), options);
    std::size_t seen = 0;
    auto prompted = [&](const char* prompt) {
        const std::string text = prompt;
        return child.wait_for(
            [&](const std::string& out) {
                return out.size() > seen && out.size() >= text.size() &&
                       out.compare(out.size() - text.size(), text.size(), text) == 0;
            },
            20);
    };
    ASSERT_TRUE(prompted(first_prompt)) << "the first prompt never came";
    long lines = 0;
    std::size_t typed = 0;
    for (const Exchange& e : dialogue) {
        seen = child.out().size();
        child.type(e.typed);
        ++lines;
        typed += std::strlen(e.typed);
        if (e.prompt) {
            ASSERT_TRUE(prompted(e.prompt)) << "no prompt after " << lines << " lines";
        }
    }
    Result r = child.finish();
    Counts c = count_calls();
    const std::string counts =
        std::to_string(lines) + " lines, " + counts_text(c, typed, r.out.size());
    testing::Test::RecordProperty("counts", counts);
    EXPECT_EQ(r.how, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(c.logged) << "strace wrote no log";
    EXPECT_GT(c.writes, 0) << counts;
    EXPECT_LE(c.reads, lines + 1) << counts;
    EXPECT_LE(c.writes, c.reads + 1) << counts;
}

TEST(TypedLineByLine, RingQueueWritesOncePerWaitForInput)
{
    SKIP_WITHOUT_STRACE();
    const char* choice = "\nEnter Ur Choice\n:";
    const char* element = "\nEnter the Element\n";
    std::vector<Exchange> queue;
    for (const char* letter : {"a\n", "b\n", "c\n"}) {
        queue.push_back({"1\n", element});
        queue.push_back({letter, choice});
    }
    for (const char* typed : {"3\n", "2\n", "x\n", "3\n", "2\n", "2\n", "2\n"})
        queue.push_back({typed, choice});
    queue.push_back({"4\n", nullptr});
    check_typed(program_path("ring-queue"), "\nEnter ur Choice\n:", queue);
}

TEST(TypedLineByLine, TravelDistanceWritesOncePerWaitForInput)
{
    SKIP_WITHOUT_STRACE();
    const char* times = "\nEnter value of time t1 and t2\n";
    const char* velocity = "Enter the initial velocity of the vehicle(u)in m/sec\n";
    const char* acceleration = "Enter the acceleration(a) in m/se2\n";
    const char* more = "Do u want to continue(1/0)?\n";
    std::vector<Exchange> travel = {
        {"0 10\n", velocity},
        {"5\n", acceleration},
        {"2\n", more},
        {"1\n", times},
        // The second instant comes on a line of its own: no prompt is printed in between.
        {"10\n", nullptr},
        {"4\n", velocity},
        {"-1.5\n", acceleration},
        {"9.8\n", more},
        {"maybe\n", more},
        {"0\n", nullptr},
    };
    check_typed(program_path("travel-distance"), times, travel);
}

} // namespace
