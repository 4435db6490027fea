// The child runner: each way of giving a child its streams, and each way it can end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "escaped.hpp"
#include "process.hpp"
#include "wrap16.hpp"

using namespace test_support;

namespace {

// Runs small functions and shell commands as children and compares the collected output, exit
// status or signal with what each set of options should give. A function body runs in a fork,
// where a failed expectation would not reach the parent's results, so it reports through what it
// writes with put and how it exits; put turns a short or failed write into status 99. The two
// dialogues hold a Child, wait for its prompt, type an answer and then finish. The last two tests
// call escaped and wrap16 directly, with no child.
void put(int fd, const std::string& s)
{
    if (write(fd, s.data(), s.size()) != static_cast<ssize_t>(s.size())) _exit(99);
}

// Copies its input to its output, then says something on its standard error.
void echo()
{
    // Nothing is printed until read reports the end of input, so this child ends only once the
    // runner has closed its end of the pipe.
    std::string in;
    char buf[4096];
    for (ssize_t n; (n = read(0, buf, sizeof buf)) > 0;)
        in.append(buf, static_cast<std::size_t>(n));
    put(1, "read " + std::to_string(in.size()) + ": " + in);
    put(2, "done\n");
}

TEST(Runner, FeedsTheInputAndCollectsBothStreamsAndTheStatus)
{
    Options options;
    options.input = "ab\ncd";
    Result r = run(Command::function(echo), options);
    EXPECT_EQ(r.how, "");
    EXPECT_EQ(r.out, "read 5: ab\ncd");
    EXPECT_EQ(r.err, "done\n");
    EXPECT_EQ(r.status, 0);

    r = run(Command::function([] { _exit(7); }));
    EXPECT_EQ(r.status, 7);
}

TEST(Runner, HasTheInputWaitingWhenTheChildStarts)
{
    Options options;
    options.input = "x\n";
    Result r = run(Command::function([] {
                       pollfd p{0, POLLIN, 0};
                       // A zero timeout makes poll answer at once, so this holds only because the
                       // input is written before the fork.
                       put(1, poll(&p, 1, 0) == 1 ? "waiting" : "not yet");
                   }),
                   options);
    EXPECT_EQ(r.out, "waiting");
}

TEST(Runner, FeedsAnInputLargerThanAPipeWhileTheChildPrints)
{
    Options options;
    options.input = std::string(1 << 20, 'x');
    Result r = run(Command::function(echo), options);
    // The 14 extra bytes are "read " (5), "1048576" (7) and ": " (2).
    EXPECT_EQ(r.out.size(), (1u << 20) + 14);
    EXPECT_EQ(r.status, 0);
}

TEST(Runner, ClosesTheInputWhenAsked)
{
    Options options;
    options.closed_input = true;
    Result r =
        run(Command::function([] { put(1, fcntl(0, F_GETFD) < 0 ? "closed" : "open"); }), options);
    EXPECT_EQ(r.out, "closed");
}

TEST(Runner, PutsBothStreamsOnOneDescriptorInTheOrderWritten)
{
    Options options;
    options.output = Output::shared;
    Result r = run(Command::function([] {
                       put(1, "out 1\n");
                       put(2, "err 1\n");
                       put(1, "out 2");
                       put(2, "err 2\n");
                   }),
                   options);
    // "out 2" has no newline, so "err 2" continues its line; separate pipes would lose this order.
    EXPECT_EQ(r.out, "out 1\nerr 1\nout 2err 2\n");
    EXPECT_EQ(r.err, "");
}

TEST(Runner, GivesAFullDeviceAClosedOutputOrABrokenPipe)
{
    auto attempt = [] {
        bool ok = write(1, "x", 1) == 1;
        // The result goes to descriptor 2 because descriptor 1 is the one being tried.
        put(2, ok ? "written" : std::string("failed: ") + strerror(errno));
    };
    Options options;
    options.output = Output::full_device;
    EXPECT_EQ(run(Command::function(attempt), options).err, "failed: No space left on device");
    options.output = Output::closed;
    EXPECT_EQ(run(Command::function(attempt), options).err, "failed: Bad file descriptor");
    // The child gets SIGPIPE's default action back, whatever this process does with it.
    options.output = Output::broken_pipe;
    Result r = run(Command::function(attempt), options);
    // The signal ends the child inside its write, before it can report, so err stays empty.
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
}

TEST(Runner, StopsAChildThatOutstaysItsTime)
{
    Options options;
    options.time_limit = 0.3;
    Result r = run(Command::function([] { pause(); }), options);
    EXPECT_EQ(r.how, "timed out after 0.3 s");
    // The kill sets how first, and finish records an exit status only while how is empty, so
    // status keeps its initial -1.
    EXPECT_EQ(r.status, -1);
    EXPECT_LT(r.seconds, 5);
}

TEST(Runner, StopsAChildThatPrintsTooMuch)
{
    Options options;
    options.output_limit = 100000;
    Result r = run(Command::function([] {
                       for (;;) put(1, std::string(4096, 'y'));
                   }),
                   options);
    // 100000 is not a whole number of MiB, so the message counts bytes.
    EXPECT_EQ(r.how, "printed more than 100000 bytes");
}

TEST(Runner, SaysWhichSignalEndedAChild)
{
    Result r = run(Command::function([] { raise(SIGABRT); }));
    EXPECT_EQ(r.signal, SIGABRT);
    EXPECT_EQ(r.how, "killed by signal Aborted");
}

TEST(Runner, RunsCommandLinesFromThePath)
{
    Options options;
    options.input = "three words here\n";
    Result r = run(Command::line({"wc", "-w"}), options);
    EXPECT_EQ(r.out, "3\n");
    // When execvp fails, the forked child exits with 127 itself.
    EXPECT_EQ(run(Command::line({"/nonexistent/program"})).status, 127);
}

TEST(Runner, AnswersADialogueAsItComes)
{
    Child child(Command::line({"sh", "-c", "printf 'name? '; read a; printf 'hello %s\\n' \"$a\""}),
                Options{});
    // The child blocks in read after its prompt, so the output cannot run past the text compared
    // here.
    ASSERT_TRUE(child.wait_for([](const std::string& out) { return out == "name? "; }, 5));
    child.type("you\n");
    Result r = child.finish();
    EXPECT_EQ(r.out, "name? hello you\n");
}

TEST(Runner, RunsAChildOnATerminalThatEchoesWhatIsTyped)
{
    Options options;
    options.terminal = true;
    Child child(Command::line({"sh", "-c",
                               "test -t 0 && test -t 1 && printf 'tty? '; read a; echo \"[$a]\""}),
                options);
    ASSERT_TRUE(child.wait_for([](const std::string& out) { return out == "tty? "; }, 5))
        << escaped(child.out());
    child.type("yes\n");
    Result r = child.finish();
    // The terminal echoes the typed line and turns each newline into "\r\n"; the first "yes" is
    // that echo.
    EXPECT_EQ(r.out, "tty? yes\r\n[yes]\r\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Escaped, SpellsEveryByteOnOneLine)
{
    EXPECT_EQ(escaped(std::string("a\nb\tc\rd\\e\"f\x01\x7f\xff", 14)),
              "a\\nb\\tc\\rd\\\\e\\\"f\\x01\\x7f\\xff");
}

TEST(Wrap16, ReducesModulo65536ToTheSignedRange)
{
    EXPECT_EQ(wrap16(32767), 32767);
    EXPECT_EQ(wrap16(32768), -32768);
    EXPECT_EQ(wrap16(-32768), -32768);
    EXPECT_EQ(wrap16(-32769), 32767);
    // 40000 - 65536 = -25536.
    EXPECT_EQ(wrap16(40000), -25536);
    EXPECT_EQ(wrap16(65536LL * 1000 + 5), 5);
    EXPECT_EQ(wrap16(-65536LL * 1000 - 5), -5);
}

} // namespace
