// The menu on a terminal: after a program ends it waits for Enter before the menu comes back,
// so that the program's last lines stay on the screen, and its lines fit the terminal's width.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "process.hpp"
#include "programs/list.hpp"
#include "text.hpp"

using namespace test_support;

namespace {

// A program's number on the menu.
std::string number_of(const std::string& name)
{
    for (int i = 0; i < course::program_count; ++i)
        if (name == course::programs[i].name) return std::to_string(i + 1);
    ADD_FAILURE() << "no program " << name;
    return "";
}

constexpr double patience = 5.0; // seconds to wait for what should come

// The launcher on a new terminal of COLUMNS columns and ROWS rows.
Child start(unsigned short columns, unsigned short rows = 60)
{
    Options options;
    options.terminal = true;
    return Child(Command::function([columns, rows] {
                     winsize size{};
                     size.ws_col = columns;
                     size.ws_row = rows;
                     ioctl(0, TIOCSWINSZ, &size);
                     execl(LAUNCHER, "console-course", static_cast<char*>(nullptr));
                 }),
                 options);
}

// The screen's text, without the terminal's carriage returns.
std::string plain(const std::string& screen)
{
    std::string s = screen;
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

auto shows(const std::string& what, std::size_t times = 1)
{
    return [what, times](const std::string& screen) { return count(plain(screen), what) >= times; };
}

const std::string prompt = "Which program? Its number or name, or q to stop: ";

TEST(MenuOnTerminal, WaitsForEnterAfterAProgram)
{
    Child child = start(100);
    ASSERT_TRUE(child.wait_for(shows(prompt), patience)) << child.out();
    child.type(number_of("signum") + "\n");
    ASSERT_TRUE(child.wait_for(shows("Enter value of x\n:"), patience)) << child.out();
    child.type("5\n");
    ASSERT_TRUE(child.wait_for(shows("\nY=1\nPress Enter for the menu"), patience)) << child.out();
    // The result stays: no menu until Enter.
    EXPECT_FALSE(child.wait_for(shows("The console course", 2), 0.5)) << child.out();
    child.type("\n");
    ASSERT_TRUE(child.wait_for(shows(prompt, 2), patience)) << child.out();
    EXPECT_EQ(count(plain(child.out()), "The console course"), 2u);
    child.type("q\n");
    Result r = child.finish();
    EXPECT_EQ(r.status, 0) << testing::PrintToString(r);
}

// Ctrl-C at the wait goes back to the menu, as Ctrl-C in a program does; at the menu's own
// prompt it ends the menu.
TEST(MenuOnTerminal, CtrlCAtTheWaitGoesBackToTheMenu)
{
    Child child = start(100);
    ASSERT_TRUE(child.wait_for(shows(prompt), patience)) << child.out();
    child.type("signum\n5\n");
    ASSERT_TRUE(child.wait_for(shows("Press Enter for the menu"), patience)) << child.out();
    child.type("\x03");
    ASSERT_TRUE(child.wait_for(shows(prompt, 2), patience)) << child.out();
    child.type("\x03");
    Result r = child.finish();
    EXPECT_EQ(r.signal, SIGINT) << testing::PrintToString(r);
    EXPECT_EQ(count(plain(r.out), "The console course"), 2u) << testing::PrintToString(r);
}

TEST(MenuOnTerminal, EndOfInputAtTheWaitEndsTheMenu)
{
    Child child = start(100);
    ASSERT_TRUE(child.wait_for(shows(prompt), patience)) << child.out();
    child.type("signum\n-4\n");
    ASSERT_TRUE(child.wait_for(shows("Press Enter for the menu"), patience)) << child.out();
    child.type("\x04");
    Result r = child.finish();
    EXPECT_EQ(r.status, 0) << testing::PrintToString(r);
    EXPECT_EQ(count(plain(r.out), "The console course"), 1u) << testing::PrintToString(r);
}

// With its output going to a file, the menu is not on a terminal, though its input is: it
// waits for no Enter after a program, and writes nothing for a screen into the file.
TEST(MenuOnTerminal, OutputToAFileIsNoTerminal)
{
    const std::string log =
        testing::TempDir() + "launcher-output-" + std::to_string(getpid()) + ".txt";
    Options options;
    options.terminal = true;
    Child child(Command::function([log] {
                    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                    dup2(fd, 1);
                    close(fd);
                    execl(LAUNCHER, "console-course", static_cast<char*>(nullptr));
                }),
                options);
    child.type("signum\n5\nq\n");
    Result r = child.finish();
    EXPECT_EQ(r.status, 0) << testing::PrintToString(r);
    std::string written;
    ASSERT_TRUE(read_file(log, written));
    std::remove(log.c_str());
    EXPECT_NE(written.find("Y=1"), std::string::npos) << written;
    EXPECT_EQ(written.find("Press Enter"), std::string::npos) << written;
    EXPECT_EQ(count(written, "Which program?"), 2u) << written;
}

// On a terminal of 24 rows or more the whole menu and its prompt are on the screen at once, in
// two columns where one would not fit, each program's name apart from its summary; a smaller
// terminal scrolls, the prompt last.
TEST(MenuOnTerminal, FitsTheTerminalsRows)
{
    struct Size {
        unsigned short columns, rows;
        bool whole;
    };
    for (Size size : {Size{80, 24, true}, Size{100, 30, true}, Size{60, 20, false}}) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        Child child = start(size.columns, size.rows);
        ASSERT_TRUE(child.wait_for(shows(prompt), patience)) << child.out();
        const std::string menu = plain(child.out());
        child.type("q\n");
        Result r = child.finish();
        EXPECT_EQ(r.status, 0) << testing::PrintToString(r);
        std::size_t lines = count(menu, "\n") + 1; // the prompt's line too
        if (size.whole) {
            EXPECT_LE(lines, size.rows) << menu;
        }
        EXPECT_EQ(menu.substr(menu.rfind('\n') + 1), prompt) << "the prompt last";
        for (int i = 0; i < course::program_count; ++i) {
            char entry[64];
            std::snprintf(entry, sizeof entry, "%3d  %s", i + 1, course::programs[i].name);
            std::size_t at = menu.find(entry);
            ASSERT_NE(at, std::string::npos) << entry << '\n' << menu;
            std::size_t after = at + std::strlen(entry);
            EXPECT_TRUE(after == menu.size() || menu[after] == '\n' ||
                        menu.compare(after, 2, "  ") == 0)
                << "the name apart from its summary: " << entry << '\n'
                << menu;
        }
    }
}

// Every line of the menu within the width, and the summaries as long as the width allows.
TEST(MenuOnTerminal, FitsTheTerminalsWidth)
{
    for (unsigned short columns : {100, 80, 50, 30}) {
        SCOPED_TRACE(columns);
        Child child = start(columns);
        ASSERT_TRUE(child.wait_for(shows(prompt), patience)) << child.out();
        child.type("q\n");
        Result r = child.finish();
        EXPECT_EQ(r.status, 0) << testing::PrintToString(r);
        std::istringstream lines(plain(r.out));
        std::string line;
        while (std::getline(lines, line) && line.find(prompt) == std::string::npos)
            EXPECT_LE(line.size(), columns) << line;
        const std::string menu = plain(r.out);
        // Each program's line: its number, its name as wide as the widest and two blanks, and
        // its summary whole where it fits, else cut.
        int widest = 0;
        for (int i = 0; i < course::program_count; ++i)
            widest = std::max(widest, static_cast<int>(std::strlen(course::programs[i].name)));
        for (int i = 0; i < course::program_count; ++i) {
            const course::Program& p = course::programs[i];
            char lead[64];
            std::snprintf(lead, sizeof lead, "%3d  %-*s  ", i + 1, widest, p.name);
            const std::string whole = lead + std::string(p.summary) + "\n";
            EXPECT_NE(menu.find("\n" + std::string(lead, 5 + std::strlen(p.name))),
                      std::string::npos)
                << p.name << '\n'
                << menu;
            EXPECT_EQ(menu.find(whole) != std::string::npos, whole.size() - 1 <= columns)
                << whole << menu;
        }
        const std::string title = "The console course: " + std::to_string(course::program_count) +
                                  " small programs of a course of elementary exercises.";
        EXPECT_EQ(menu.find(title + "\n") != std::string::npos, title.size() <= columns) << menu;
    }
}

} // namespace
