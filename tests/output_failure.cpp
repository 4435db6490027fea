// Output that cannot be written is never taken for a finished dialogue. With its standard output
// on a full device, or closed, each program says "NAME: write error: REASON" on its standard
// error and ends with status 2; into a pipe that nobody reads it is ended by SIGPIPE, as
// programs are, or, where the system has no such signal (Windows: CONSOLE_TEST_NO_SIGPIPE is
// set), it says "NAME: write error: Broken pipe" and ends with status 2. Each program runs on
// the first case of its transcript table that ends normally with some output, and on the one
// of those with the most output, which may fill the output buffer and fail in the middle of
// the dialogue.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cases.hpp"
#include "escaped.hpp"
#include "process.hpp"
#include "programs.hpp"

using namespace test_support;

namespace {

bool is_write_error(const std::string& name, const std::string& err)
{
    const std::string prefix = name + ": write error: ";
    return err.size() > prefix.size() + 1 && err.compare(0, prefix.size(), prefix) == 0 &&
           err.back() == '\n' && err.find('\n') == err.size() - 1;
}

class OutputFailure : public testing::TestWithParam<std::string> {};

TEST_P(OutputFailure, IsReportedAndNeverTakenForAFinishedDialogue)
{
    const std::string name = GetParam(), path = program_path(name);
    const std::vector<Case> cases = read_cases(table_path(name));
    std::vector<const Case*> chosen;
    for (const Case& c : cases) {
        if (c.status != 0 || !c.err.empty() || c.out.empty() || c.closed_input) continue;
        if (chosen.empty()) chosen.push_back(&c);
        if (chosen.size() == 1 && c.out.size() > chosen[0]->out.size()) chosen.push_back(&c);
        if (chosen.size() == 2 && c.out.size() > chosen[1]->out.size()) chosen[1] = &c;
    }
    ASSERT_FALSE(chosen.empty()) << "no case that ends normally with some output";
    for (const Case* c : chosen) {
        SCOPED_TRACE("the case \"" + c->name + "\"");
        Options options;
        options.input = c->input;
        options.time_limit = 10;
        Result normal = run_program(path, options);
        EXPECT_EQ(normal.how, "") << "on a pipe";
        EXPECT_EQ(normal.status, 0) << "on a pipe";
        EXPECT_EQ(normal.out, c->out) << "on a pipe";

        options.output = Output::full_device;
        Result full = run_program(path, options);
        EXPECT_TRUE(full.how.empty() && full.status == 2 && is_write_error(name, full.err))
            << "on /dev/full: " << testing::PrintToString(full);

        options.output = Output::closed;
        Result closed = run_program(path, options);
        EXPECT_TRUE(closed.how.empty() && closed.status == 2 && is_write_error(name, closed.err))
            << "with standard output closed: " << testing::PrintToString(closed);

        options.output = Output::broken_pipe;
        Result broken = run_program(path, options);
        if (std::getenv("CONSOLE_TEST_NO_SIGPIPE")) {
            EXPECT_TRUE(broken.how.empty() && broken.status == 2 &&
                        broken.err == name + ": write error: Broken pipe\n")
                << "into a pipe nobody reads: " << testing::PrintToString(broken);
        } else {
            EXPECT_TRUE(broken.signal == SIGPIPE && broken.err.empty())
                << "into a pipe nobody reads: " << testing::PrintToString(broken);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, OutputFailure, testing::ValuesIn(programs()),
                         [](const testing::TestParamInfo<std::string>& p) {
                             return test_name(p.param);
                         });

} // namespace
