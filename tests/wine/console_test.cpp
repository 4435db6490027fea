// wine_console BIN: dialogues on the Windows console. Each program (BIN/NAME.exe) runs under
// wine (the command in CONSOLE_TEST_EMULATOR) on a pseudo-terminal, for which wine makes a
// Windows console, and each answer is typed only once everything the program should have shown
// by then is on the screen and the console is reading: a prompt held back while the program
// waits for its answer never arrives, and the test fails on it after a few seconds. Enter must
// reach the program as the end of a line, and Ctrl-C must end it at once.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr double patience = 5.0; // seconds to wait for a prompt

struct Step {
    std::string shown; // what appears next on the screen
    std::string typed; // then the keys pressed ("\r" is Enter); "" at the end
    std::string echo;  // and what the console echoes of them
};

struct Dialogue {
    const char* program;
    std::vector<Step> steps;
    bool ends_normally = true; // with status 0, once the last step is shown
};

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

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

// The screen shows a tab as blanks up to the next multiple of 8 columns.
std::string with_tabs_expanded(const std::string& text)
{
    std::string s;
    std::size_t column = 0;
    for (char c : text) {
        if (c == '\t') {
            do {
                s += ' ';
                ++column;
            } while (column % 8 != 0);
        } else {
            s += c;
            column = c == '\n' ? 0 : column + 1;
        }
    }
    return s;
}

std::string shown(const std::string& s)
{
    std::string t;
    for (char c : s) {
        if (c == '\n') {
            t += "\\n";
        } else if (static_cast<unsigned char>(c) < 32) {
            t += '^'; // a control character as it is typed: ^C, ^M
            t += static_cast<char>(c + 64);
        } else {
            t += c;
        }
    }
    return t;
}

// Reads from the terminal until the screen shows EXPECTED, or nothing new comes for too long,
// or every holder of the terminal is gone (ENDED).
bool wait_for(int master, std::string& screen, const std::string& expected, bool& ended)
{
    double deadline = now() + patience;
    while (plain(screen) != expected) {
        double left = deadline - now();
        if (left <= 0 || ended) return false;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) {
            screen.append(buf, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            ended = true; // EIO: the program and every holder of the terminal are gone
        }
    }
    return true;
}

// Wine's console takes the terminal out of line mode only when the program starts reading it;
// until then the terminal would itself echo what is typed and turn Enter into a line feed,
// which the console then takes for Ctrl-J. So keys are pressed only once it reads.
bool wait_until_reading(int master)
{
    const double deadline = now() + patience;
    for (;;) {
        termios mode;
        if (tcgetattr(master, &mode) == 0 && !(mode.c_lflag & ICANON)) return true;
        if (now() > deadline) return false;
        usleep(2000);
    }
}

// The words of CONSOLE_TEST_EMULATOR, separated by blanks, then the program.
std::vector<std::string> command_for(const std::string& program)
{
    std::vector<std::string> words;
    std::string word;
    for (const char* c = std::getenv("CONSOLE_TEST_EMULATOR");; ++c) {
        if (*c != ' ' && *c != '\0') {
            word += *c;
            continue;
        }
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (*c == '\0') break;
    }
    words.push_back(program);
    return words;
}

// What PROGRAM prints on INPUT through a pipe, under wine: "" if it fails.
std::string output_of(const std::string& program, const std::string& input)
{
    std::string command = "printf '" + input + "' | ";
    for (const std::string& word : command_for(program)) command += "'" + word + "' ";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    return pclose(pipe) == 0 ? out : "";
}

bool run(const Dialogue& d, const std::string& bin)
{
    std::vector<std::string> words = command_for(bin + "/" + d.program + ".exe");
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    int master = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        std::perror("forkpty");
        return false;
    }
    if (pid == 0) {
        execvp(args[0], args.data());
        _exit(127);
    }
    std::string screen, expected;
    bool ended = false, ok = true;
    for (const Step& step : d.steps) {
        expected += with_tabs_expanded(step.shown);
        if (!wait_for(master, screen, expected, ended)) {
            std::printf("FAIL %s: the screen shows \"%s\"\n  waiting for \"%s\"\n", d.program,
                        shown(plain(screen)).c_str(), shown(expected).c_str());
            ok = false;
            break;
        }
        if (step.typed.empty()) continue;
        if (!wait_until_reading(master)) {
            std::printf("FAIL %s: the console never reads\n", d.program);
            ok = false;
            break;
        }
        if (write(master, step.typed.data(), step.typed.size()) !=
            static_cast<ssize_t>(step.typed.size())) {
            std::perror("write");
            ok = false;
            break;
        }
        expected += step.echo;
    }
    // Nothing more may follow the last step's text, and the program must end by itself.
    if (ok) {
        wait_for(master, screen, expected + "\x01", ended); // reads until the program is gone
        if (!ended) {
            std::printf("FAIL %s: still running after its last answer\n", d.program);
            ok = false;
        } else if (plain(screen) != expected) {
            std::printf("FAIL %s: the screen ends \"%s\"\n  expected \"%s\"\n", d.program,
                        shown(plain(screen)).c_str(), shown(expected).c_str());
            ok = false;
        }
    }
    if (!ok) kill(pid, SIGKILL);
    int st = 0;
    waitpid(pid, &st, 0);
    close(master);
    if (ok && d.ends_normally && !(WIFEXITED(st) && WEXITSTATUS(st) == 0)) {
        std::printf("FAIL %s: ended with wait status %d\n", d.program, st);
        ok = false;
    }
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", d.program);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !std::getenv("CONSOLE_TEST_EMULATOR")) {
        std::fprintf(stderr, "usage: CONSOLE_TEST_EMULATOR=WINE wine_console BIN\n");
        return 2;
    }
    const std::string menu =
        "\n\n1.Insert an Element\n2.Delete an Element\n3.Display The elements\n4.Exit\n";
    std::vector<Dialogue> dialogues = {
        // A prompt that ends without a line end is on the screen before the wait, and the
        // result follows the echoed answer.
        {"signum", {{"Enter value of x\n:", "-5\r", "-5\n"}, {"Y=-1", "", ""}}},
        {"ring-queue",
         {{menu + "\nEnter ur Choice\n:", "1\r", "1\n"},
          {"\nEnter the Element\n", "x\r", "x\n"},
          {menu + "\nEnter Ur Choice\n:", "1\r", "1\n"},
          {"\nEnter the Element\n", "yes\r", "yes\n"},
          {menu + "\nEnter Ur Choice\n:", "3\r", "3\n"},
          {"\n|\tx\t|\n|\ty\t|" + menu + "\nEnter Ur Choice\n:", "2\r", "2\n"},
          {"\nThe Deleted Element is x\n" + menu + "\nEnter Ur Choice\n:", "4\r", "4\n"},
          {"\n\nBYE BYE\n\n\n\n", "", ""}}},
        // The four numbers on two lines: the second line gets no prompt of its own.
        {"complex-calc",
         {{"Enter an Operator symbol ( + , - , * , / )\n:", "*\r", "*\n"},
          {"\nEnter x,y & a,b values as in (x+iy) & (a+ib)\n:", "1 2\r", "1 2\n"},
          {"", "3 4\r", "3 4\n"},
          {"\nThe product is -5.000000 + i10.000000\n", "", ""}}},
        // Ctrl-C at a prompt ends the program then and there: not taken for the end of the
        // input, which would go on to an error message. (The line end is the Enter that the
        // program gives wine's console to end its read, as Windows' own console does at Ctrl-C.)
        {"travel-distance", {{"\nEnter value of time t1 and t2\n", "\x03", "\n"}}, false},
    };
    // The launcher, as a double-click in Explorer starts it: its menu on the console, a program
    // chosen from it runs on the same console and reads its own answer there, and the menu
    // comes back after it, until q. The menu is the one it shows on a pipe.
    const std::string launcher_menu =
        output_of(std::string(argv[1]) + "/console-course.exe", "q\\n");
    if (launcher_menu.find("Which program?") == std::string::npos) {
        std::printf("FAIL console-course: no menu on a pipe, but \"%s\"\n",
                    shown(launcher_menu).c_str());
        return 1;
    }
    dialogues.push_back({"console-course",
                         {{launcher_menu, "19\r", "19\n"},
                          {"\nEnter value of x\n:", "-5\r", "-5\n"},
                          {"Y=-1\nPress Enter for the menu", "\r", "\n"},
                          {"\n" + launcher_menu, "q\r", "q\n"}}});
    // Ctrl-C ends the program that runs, not the launcher, which reads its menu's input again.
    // Wine's console does not end the program's read at Ctrl-C as Windows does: the program
    // gives it an Enter to end it, whose line end is on the screen.
    dialogues.push_back(
        {"console-course",
         {{launcher_menu, "19\r", "19\n"},
          {"\nEnter value of x\n:", "\x03", ""},
          {"\n\n(signum was ended by signal 2, Interrupt)\nPress Enter for the menu", "\r", "\n"},
          {"\n" + launcher_menu, "q\r", "q\n"}}});
    int passed = 0, failed = 0;
    for (const Dialogue& d : dialogues) (run(d, argv[1]) ? passed : failed)++;
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
