// A few dialogues on a real terminal. Each program runs on a pseudo-terminal, and each answer is
// typed only once everything the program should have shown by then is on the screen, the whole
// prompt included. A prompt still held back when the program waits for its answer never
// arrives, and the test fails on it after a few seconds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escaped.hpp"
#include "process.hpp"
#include "programs.hpp"

using namespace test_support;

namespace {

constexpr double patience = 5.0; // seconds to wait for a prompt

struct Step {
    std::string shown; // what appears next on the screen
    std::string typed; // then the answer typed, with its Enter; "" at the end
};

struct Dialogue {
    const char* program;
    std::vector<Step> steps;
};

// The screen as text: the terminal turns each line end into a carriage return and a line feed,
// the typed answers' included; this takes it back.
std::string plain(const std::string& screen)
{
    std::string s;
    for (std::size_t k = 0; k < screen.size(); ++k) {
        if (screen[k] == '\r' && k + 1 < screen.size() && screen[k + 1] == '\n') continue;
        s += screen[k];
    }
    return s;
}

// Whether the screen shows EXPECTED, or something that cannot become it any more.
bool shows(const std::string& screen, const std::string& expected, bool& differs)
{
    std::string text = plain(screen);
    if (text == expected) return true;
    if (text.size() > expected.size() || expected.compare(0, text.size(), text) != 0) {
        // A carriage return still waiting for its line feed is not yet a difference.
        differs = !(screen.back() == '\r' &&
                    expected.compare(0, text.size() - 1, text, 0, text.size() - 1) == 0);
    }
    return differs;
}

const std::string menu =
    "\n\n1.Insert an Element\n2.Delete an Element\n3.Display The elements\n4.Exit\n";

const Dialogue dialogues[] = {
    {"rpn-eval",
     {{"Enter the postfix expression\n:", "ab+\n"},
      {"3\nEnter the Value of a\n", "2\n"},
      {"\nEnter the Value of b\n", "3\n"},
      {"\n\nThe Final Answer is 5\n\n", ""}}},
    {"ring-queue",
     {{menu + "\nEnter ur Choice\n:", "1\n"},
      {"\nEnter the Element\n", "x\n"},
      {menu + "\nEnter Ur Choice\n:", "1\n"},
      {"\nEnter the Element\n", "yes\n"},
      {menu + "\nEnter Ur Choice\n:", "3\n"},
      {"\n|\tx\t|\n|\ty\t|" + menu + "\nEnter Ur Choice\n:", "2\n"},
      {"\nThe Deleted Element is x\n" + menu + "\nEnter Ur Choice\n:", "4\n"},
      {"\n\nBYE BYE\n\n\n\n", ""}}},
    // The four numbers may come on two lines: the second line gets no prompt of its own.
    {"complex-calc",
     {{"Enter an Operator symbol ( + , - , * , / )\n:", "*\n"},
      {"\nEnter x,y & a,b values as in (x+iy) & (a+ib)\n:", "1 2\n"},
      {"", "3 4\n"},
      {"\nThe product is -5.000000 + i10.000000\n", ""}}},
    {"travel-distance",
     {{"\nEnter value of time t1 and t2\n", "0 10\n"},
      {"Enter the initial velocity of the vehicle(u)in m/sec\n", "5\n"},
      {"Enter the acceleration(a) in m/se2\n", "2\n"},
      {"The distance travelled in this interval is 150.000000m\n"
       "Do u want to continue(1/0)?\n",
       "1\n"},
      {"\nEnter value of time t1 and t2\n", "10 4\n"},
      {"Enter the initial velocity of the vehicle(u)in m/sec\n", "3\n"},
      {"Enter the acceleration(a) in m/se2\n", "2\n"},
      {"The distance travelled in this interval is 54.000000m\n"
       "Do u want to continue(1/0)?\n",
       "0\n"}}},
    // Prompts that end without a line end, and results printed right after the answer.
    {"signum", {{"Enter value of x\n:", "-5\n"}, {"Y=-1", ""}}},
    {"case-swap", {{"enter the strings", "Hello\n"}, {"hELLO", ""}}},
};

class Terminal : public testing::TestWithParam<Dialogue> {};

TEST_P(Terminal, EveryPromptIsOnTheScreenBeforeItsAnswerIsTyped)
{
    const Dialogue& d = GetParam();
    Options options;
    options.terminal = true;
    options.time_limit = 30;
    Child child(Command::program(program_path(d.program)), options);
    std::string expected;
    for (const Step& step : d.steps) {
        expected += step.shown;
        bool differs = false;
        ASSERT_TRUE(child.wait_for(
                        [&](const std::string& screen) { return shows(screen, expected, differs); },
                        patience) &&
                    !differs)
            << "the screen shows \"" << escaped(plain(child.out())) << "\"\n  waiting for \""
            << escaped(expected) << "\"";
        if (step.typed.empty()) continue;
        child.type(step.typed);
        expected += step.typed; // the terminal echoes what is typed
    }
    // Nothing more may follow the last step's text, and the program must end by itself.
    Result r = child.finish();
    EXPECT_EQ(r.how, "");
    EXPECT_EQ(plain(r.out), expected);
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogues, Terminal, testing::ValuesIn(dialogues),
                         [](const testing::TestParamInfo<Dialogue>& p) {
                             return test_name(p.param.program);
                         });

} // namespace
