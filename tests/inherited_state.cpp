// What a program inherits from whoever starts it does not change how it behaves: a standard
// input left non-blocking (a read that finds nothing yet waits, and is no read error), and
// SIGFPE blocked (a fault is still reported, with its status).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "process.hpp"
#include "programs.hpp"

using namespace test_support;

namespace {

// The program NAME started by a function that first sets up what it inherits.
Command program_after(const std::string& name, void (*setup)())
{
    const std::string path = program_path(name);
    return Command::function([path, setup] {
        setup();
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    });
}

TEST(InheritedState, ANonBlockingInputIsWaitedFor)
{
    Child child(program_after("signum", [] { fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK); }),
                Options{});
    ASSERT_TRUE(
        child.wait_for([](const std::string& out) { return out == "Enter value of x\n:"; }, 10.0))
        << child.out();
    // Nothing to read yet: the program waits, as it would on a blocking input.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    child.type("5\n");
    Result r = child.finish();
    EXPECT_EQ(r.status, 0) << testing::PrintToString(r);
    EXPECT_EQ(r.out, "Enter value of x\n:Y=1");
    EXPECT_EQ(r.err, "");
}

TEST(InheritedState, ABlockedSigfpeStillGivesTheFaultReport)
{
    // The hardware's floating-point traps come as SIGFPE.
    Options options;
    options.input = "+\n3e38 0 3e38 0\n";
    Result r = run(program_after("complex-calc",
                                 [] {
                                     sigset_t fpe;
                                     sigemptyset(&fpe);
                                     sigaddset(&fpe, SIGFPE);
                                     sigprocmask(SIG_BLOCK, &fpe, nullptr);
                                 }),
                   options);
    EXPECT_EQ(r.status, 1) << testing::PrintToString(r);
    EXPECT_EQ(r.err, "Floating point error: Overflow.\n");
}

} // namespace
