// Every fault report and own error: its text, its exit status, and how much of the output
// printed before it is written.
#include <gtest/gtest.h>

#include <cerrno>
#include <console>

#include "harness.hpp"

using namespace console;
using console_test::Outcome;
using console_test::own_error;
using console_test::run;

namespace {

TEST(Faults, EachKeepsItsShareOfTheOutputAndEndsWithItsStatus)
{
    // Each is met after a finished line and an unfinished one. A fault drops the unfinished
    // line; an own error writes it; a math report leaves it where it is, for the program goes
    // on, so that a fault after the report still drops it.
    struct {
        const char* name;
        void (*path)();
        Outcome expected;
    } cases[] = {
        {"division", [] { detail::divide_error(); }, {"kept\n", "Divide error\r\n", 3}},
        {"domain",
         [] { detail::fp_fault(detail::FpKind::invalid); },
         {"kept\n", "Floating point error: Domain.\n", 1}},
        {"divide by 0",
         [] { detail::fp_fault(detail::FpKind::divide_by_zero); },
         {"kept\n", "Floating point error: Divide by 0.\n", 1}},
        {"overflow",
         [] { detail::fp_fault(detail::FpKind::overflow); },
         {"kept\n", "Floating point error: Overflow.\n", 1}},
        {"math report",
         [] {
             detail::math_report("log", "DOMAIN");
             detail::fp_fault(detail::FpKind::invalid);
         },
         {"kept\n", "log: DOMAIN error\nFloating point error: Domain.\n", 1}},
        {"own error",
         [] { fail("too many intervals (at most 14)"); },
         {"kept\nline", own_error("too many intervals (at most 14)"), 2}},
        {"not a number",
         [] { detail::fail_not_a_number("-x", 2); },
         {"kept\nline", own_error("not a number: -x"), 2}},
        {"end of input",
         [] { detail::fail_end_of_input(); },
         {"kept\nline", own_error("unexpected end of input"), 2}},
        {"long word",
         [] { detail::fail_word_too_long(19); },
         {"kept\nline", own_error("word longer than 19 characters"), 2}},
        {"read error",
         [] { detail::fail_read(EISDIR); },
         {"kept\nline", own_error("read error: Is a directory"), 2}},
        // The output is what failed: nothing of it is tried again.
        {"write error",
         [] { detail::fail_write(ENOSPC); },
         {"", own_error("write error: No space left on device"), 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = c.path;
        EXPECT_EQ(run([path] {
                      print("kept\nline");
                      path();
                  }),
                  c.expected);
    }
}

// The abort's report is the first line on the standard error; an emulator running the tests
// (qemu for another machine) may add a line of its own about the signal.
void expect_abort(const Outcome& o, const std::string& out, const std::string& report)
{
    EXPECT_EQ(o.out, out);
    EXPECT_EQ(o.err.substr(0, o.err.find('\n') + 1), report) << o.err;
    EXPECT_EQ(o.status, -1);
}

TEST(Faults, AnIndexOutsideAnArrayAbortsAfterTheCommittedOutput)
{
    expect_abort(run([] {
                     Array<Integer, 3> a;
                     print("kept\nline");
                     (void)a[Integer(3)];
                 }),
                 "kept\n", own_error("internal error: index 3 outside an array of 3"));
    expect_abort(run([] {
                     Text<20> t;
                     t[Integer(-1)] = 'x';
                 }),
                 "", own_error("internal error: index -1 outside an array of 20"));
}

} // namespace
