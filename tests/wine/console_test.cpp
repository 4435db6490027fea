// wine-console BIN: dialogues on the Windows console, a test each (Console.NAME). Each program
// (BIN/NAME.exe) runs under wine (the command in CONSOLE_TEST_EMULATOR) on a pseudo-terminal,
// for which wine makes a Windows console, and each answer is typed only once everything the
// program should have shown by then is on the screen and the console is reading: a prompt held
// back while the program waits for its answer never arrives, and the test fails on it after a
// few seconds. Enter must reach the program as the end of a line, and Ctrl-C must end it at
// once.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escaped.hpp"
#include "page_example.hpp"
#include "process.hpp"
#include "programs.hpp"

namespace {

using namespace test_support;

constexpr double patience = 5.0; // seconds to wait for a prompt

std::string bin; // the folder of the programs, NAME.exe

struct Step {
    std::string shown; // what appears next on the screen
    std::string typed; // then the keys pressed ("\r" is Enter); "" at the end
    std::string echo;  // and what the console echoes of them
};

struct Dialogue {
    std::string program;
    std::vector<Step> steps;
    bool ends_normally = true; // with status 0, once the last step is shown
};

// The text on the screen: wine's console draws with escape sequences (it hides the cursor
// while it writes, and moves it over blanks at the end of a line) and ends each line with
// "\r\r\n"; this keeps only the characters, the blanks and a "\n" for each line end. An
// escape sequence still incomplete at the end is left out.
std::string plain(const std::string& screen)
{
    std::string s;
    for (std::size_t k = 0; k < screen.size();) {
        char c = screen[k];
        if (c == '\x1b' && k + 1 < screen.size() && screen[k + 1] == '[') {
            const std::size_t start = k + 2;
            k = start;
            while (k < screen.size() && !(screen[k] >= '@' && screen[k] <= '~')) ++k;
            // The cursor moved forward over a blank line's end shows blanks there, which is
            // how the console draws the blanks that end a prompt.
            if (k < screen.size() && screen[k] == 'C')
                s.append(std::strtoul(screen.c_str() + start, nullptr, 10), ' ');
            ++k;
        } else if (c == '\x1b' && k + 1 < screen.size() && screen[k + 1] == ']') {
            while (k < screen.size() && screen[k] != '\a') ++k;
            ++k;
        } else if (c == '\x1b') {
            k += 2;
        } else if (c == '\r') {
            ++k; // a carriage return is only ever part of a line end here
        } else {
            s += c;
            ++k;
        }
    }
    return s;
}

void PrintTo(const Dialogue& d, std::ostream* os) { *os << d.program; }

// Plays D on the console: each step's text awaited, then its keys pressed once the console
// reads; then the end, by itself, with nothing more on the screen.
void play(const Dialogue& d)
{
    Options options;
    options.terminal = true;
    options.time_limit = 30;
    Child child(Command::program(bin + "/" + d.program + ".exe"), options);
    std::string expected;
    for (const Step& step : d.steps) {
        expected += screen_text(step.shown);
        ASSERT_TRUE(child.wait_for([&](const std::string& out) { return plain(out) == expected; },
                                   patience))
            << "the screen shows \"" << escaped(plain(child.out())) << "\"\n  waiting for \""
            << escaped(expected) << "\"";
        if (step.typed.empty()) continue;
        ASSERT_TRUE(child.wait_for_raw_mode(patience)) << "the console never reads";
        child.type(step.typed);
        expected += step.echo;
    }
    Result r = child.finish();
    EXPECT_EQ(r.how, "") << "after its last answer";
    EXPECT_EQ(plain(r.out), expected);
    if (d.ends_normally) {
        EXPECT_EQ(r.status, 0);
    }
}

class Console : public testing::TestWithParam<Dialogue> {};

TEST_P(Console, ShowsEachPromptBeforeItReadsAndEndsByItself) { play(GetParam()); }

const std::string menu =
    "\n\n1.Insert an Element\n2.Delete an Element\n3.Display The elements\n4.Exit\n";

INSTANTIATE_TEST_SUITE_P(
    Programs, Console,
    testing::Values(
        // A prompt that ends without a line end is on the screen before the wait, and the
        // result follows the echoed answer.
        Dialogue{"signum", {{"Enter value of x\n:", "-5\r", "-5\n"}, {"Y=-1", "", ""}}},
        Dialogue{"ring-queue",
                 {{menu + "\nEnter ur Choice\n:", "1\r", "1\n"},
                  {"\nEnter the Element\n", "x\r", "x\n"},
                  {menu + "\nEnter Ur Choice\n:", "1\r", "1\n"},
                  {"\nEnter the Element\n", "yes\r", "yes\n"},
                  {menu + "\nEnter Ur Choice\n:", "3\r", "3\n"},
                  {"\n|\tx\t|\n|\ty\t|" + menu + "\nEnter Ur Choice\n:", "2\r", "2\n"},
                  {"\nThe Deleted Element is x\n" + menu + "\nEnter Ur Choice\n:", "4\r", "4\n"},
                  {"\n\nBYE BYE\n\n\n\n", "", ""}}},
        // The four numbers on two lines: the second line gets no prompt of its own.
        Dialogue{"complex-calc",
                 {{"Enter an Operator symbol ( + , - , * , / )\n:", "*\r", "*\n"},
                  {"\nEnter x,y & a,b values as in (x+iy) & (a+ib)\n:", "1 2\r", "1 2\n"},
                  {"", "3 4\r", "3 4\n"},
                  {"\nThe product is -5.000000 + i10.000000\n", "", ""}}},
        // Ctrl-C at a prompt ends the program then and there: not taken for the end of the
        // input, which would go on to an error message. (The line end is the Enter that the
        // program gives wine's console to end its read, as Windows' own console does at Ctrl-C.)
        Dialogue{"travel-distance", {{"\nEnter value of time t1 and t2\n", "\x03", "\n"}}, false}),
    [](const testing::TestParamInfo<Dialogue>& info) { return test_name(info.param.program); });

// The launcher's menu as it shows it on a pipe, and the number of signum there.
struct LauncherMenu {
    std::string menu, signum;
};

LauncherMenu launcher_menu()
{
    Options piped;
    piped.input = "q\n";
    Result r = run_program(bin + "/console-course.exe", piped);
    EXPECT_NE(r.out.find("Which program?"), std::string::npos) << testing::PrintToString(r);
    int signum = 0;
    for (const std::string& name : programs()) {
        ++signum;
        if (name == "signum") break;
    }
    return {r.out, std::to_string(signum)};
}

// The launcher, as a double-click in Explorer starts it: its menu on the console, a program
// chosen from it runs on the same console and reads its own answer there, and once Enter is
// pressed the menu comes back after it, until q. The menu is the one it shows on a pipe;
// signum is chosen by its number there.
TEST(Launcher, RunsAProgramFromItsMenuOnTheSameConsole)
{
    const auto [menu, choice] = launcher_menu();
    play({"console-course",
          {{menu, choice + "\r", choice + "\n"},
           {"\nEnter value of x\n:", "-5\r", "-5\n"},
           {"Y=-1\nPress Enter for the menu", "\r", "\n"},
           {"\n" + menu, "q\r", "q\n"}}});
}

// Ctrl-C ends the program that runs, not the launcher, which reads its menu's input again.
// Wine's console does not end the program's read at Ctrl-C as Windows does: the program gives
// it an Enter to end it, whose line end is on the screen.
TEST(Launcher, TakesItsInputAgainAfterCtrlCEndsAProgram)
{
    const auto [menu, choice] = launcher_menu();
    play({"console-course",
          {{menu, choice + "\r", choice + "\n"},
           {"\nEnter value of x\n:", "\x03", ""},
           {"\n\n(signum was stopped by Ctrl-C)\nPress Enter for the menu", "\r", "\n"},
           {"\n" + menu, "q\r", "q\n"}}});
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2 || !std::getenv("CONSOLE_TEST_EMULATOR")) {
        std::fprintf(stderr, "usage: CONSOLE_TEST_EMULATOR=WINE wine-console BIN\n");
        return 2;
    }
    bin = argv[1];
    // The console's menu as tall as on a pipe, where it has one column: the launcher takes the
    // console's rows from LINES where it is set.
    setenv("LINES", "60", 1);
    return RUN_ALL_TESTS();
}
