// Standard output: what is written when, what a fault keeps, and write errors.
#include <gtest/gtest.h>

#include <console>
#include <cstring>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.hpp"
#include "streams.hpp"

using namespace console;
using console_test::Outcome;
using console_test::own_error;
using console_test::run;
using console_test::run_with_output;

namespace {

// A newline commits the text up to it and a read commits all text printed before it; a fault
// writes the committed part alone.
TEST(Buffering, AFaultDropsOnlyTheTextAfterTheLastNewlineAndTheLastRead)
{
    // The newline at index 3 sets the mark to 4, so "two" lies beyond it and is lost.
    EXPECT_EQ(run([] {
                  print("one\ntwo");
                  (void)(Integer(1) / Integer(0));
              }),
              (Outcome{"one\n", "Divide error\r\n", 3}));
    // "prompt:" has no newline; the read that follows commits it, while "result" comes after the
    // last read.
    EXPECT_EQ(run(
                  [] {
                      print("prompt:");
                      Integer n;
                      read("%d", n);
                      print("result");
                      Real r = Extended(1.0) / 0.0;
                      (void)r;
                  },
                  "5\n"),
              (Outcome{"prompt:", "Floating point error: Divide by 0.\n", 1}));
    // The mark counts bytes in the buffer, not calls: the newline in the second piece moves it to
    // 5 + 1 + 1 = 7, which takes in the c printed earlier and leaves out the e.
    EXPECT_EQ(run([] {
                  print("a\nb\nc");
                  print("d\ne");
                  Real r = 1e39;
                  (void)r;
              }),
              (Outcome{"a\nb\ncd\n", "Floating point error: Overflow.\n", 1}));
}

TEST(Buffering, TheProgramsOwnErrorKeepsTheUnfinishedLine)
{
    EXPECT_EQ(run([] {
                  print("abc\ndef");
                  fail("too many intervals (at most 14)");
              }),
              (Outcome{"abc\ndef", own_error("too many intervals (at most 14)"), 2}));
}

TEST(Buffering, OutputBeyondTheBufferArrivesWholeAndInOrder)
{
    // The numbers take 168890 bytes, more than the 131072 of the buffer, so two blocks of 65536 go
    // out during the loop and the rest at the end.
    Outcome o = run([] {
        for (int k = 0; k < 30000; ++k) print("%d\n", Integer(k));
        print("end");
    });
    std::string expected;
    for (int k = 0; k < 30000; ++k) expected += std::to_string(static_cast<short>(k)) + "\n";
    EXPECT_EQ(o, (Outcome{expected + "end", "", 0}));
}

// Reads from a pipe until text appears, or gives up after a second.
bool appears(int fd, std::string& seen, const std::string& text)
{
    // The text collected in seen stays from call to call, and the loop is needed because a pipe
    // may deliver a piece of the text at a time.
    while (seen.find(text) == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) return false;
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

TEST(Buffering, APromptIsWrittenBeforeTheProgramWaitsForItsAnswer)
{
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(in[1]);
        close(out[0]);
        // Also empties the buffers that the child inherited through fork.
        console::detail::use_descriptors(in[0], out[1], 2);
        Integer a, b;
        print("first\n:");
        read("%d", a);
        print("second:");
        read("%d", b);
        print("sum %d\n", a + b);
        // _exit runs no static destructors, so the flush at exit would not happen.
        console::detail::flush_all();
        _exit(0);
    }
    close(in[0]);
    close(out[1]);
    std::string seen;
    EXPECT_TRUE(appears(out[0], seen, "first\n:"));
    // The answer is sent after the prompt has been seen, so the child finds nothing waiting and
    // must flush.
    ASSERT_EQ(write(in[1], "2\n", 2), 2);
    EXPECT_TRUE(appears(out[0], seen, "second:"));
    ASSERT_EQ(write(in[1], "3\n", 2), 2);
    EXPECT_TRUE(appears(out[0], seen, "sum 5\n"));
    close(in[1]);
    close(out[0]);
    int st;
    waitpid(pid, &st, 0);
    EXPECT_EQ(seen, "first\n:second:sum 5\n");
}

TEST(Buffering, AFailedWriteIsReportedWithStatusTwo)
{
    auto body = [] { print("some output\n"); };
    EXPECT_EQ(run_with_output(body, "/dev/full"),
              (Outcome{"", own_error("write error: No space left on device"), 2}));
    EXPECT_EQ(run_with_output(body, ""),
              (Outcome{"", own_error("write error: Bad file descriptor"), 2}));
}

} // namespace
