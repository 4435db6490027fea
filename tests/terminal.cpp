// terminal BIN: a few dialogues on a real terminal. Each program runs on a pseudo-terminal,
// and each answer is typed only once everything the program should have shown by then is on
// the screen, the whole prompt included. A prompt still held back when the program waits for
// its answer never arrives, and the test fails on it after a few seconds.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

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

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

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

std::string shown(const std::string& s)
{
    std::string t;
    for (char c : s) {
        if (c == '\n') t += "\\n";
        else if (c == '\t') t += "\\t";
        else if (c == '\r') t += "\\r";
        else t += c;
    }
    return t;
}

// Reads from the terminal until the screen shows EXPECTED: false when it shows something else,
// or nothing more for too long. At the end of the output (the program gone) it stops too.
bool wait_for(int master, std::string& screen, const std::string& expected, bool& ended)
{
    const double deadline = now() + patience;
    while (plain(screen) != expected) {
        std::string text = plain(screen);
        if (text.size() > expected.size() || expected.compare(0, text.size(), text) != 0) {
            // A carriage return still waiting for its line feed is not yet a difference.
            if (!(screen.back() == '\r' && expected.compare(0, text.size() - 1, text, 0,
                                                            text.size() - 1) == 0)) {
                return false;
            }
        }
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

bool run(const Dialogue& d, const std::string& bin)
{
    const std::string path = bin + "/" + d.program;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) {
        std::perror("forkpty");
        return false;
    }
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string screen, expected;
    bool ended = false, ok = true;
    for (const Step& step : d.steps) {
        expected += step.shown;
        if (!wait_for(master, screen, expected, ended)) {
            std::printf("FAIL %s: the screen shows \"%s\"\n  waiting for \"%s\"\n", d.program,
                        shown(plain(screen)).c_str(), shown(expected).c_str());
            ok = false;
            break;
        }
        if (step.typed.empty()) continue;
        if (write(master, step.typed.data(), step.typed.size()) !=
            static_cast<ssize_t>(step.typed.size())) {
            std::perror("write");
            ok = false;
            break;
        }
        expected += step.typed; // the terminal echoes what is typed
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
    if (ok && !(WIFEXITED(st) && WEXITSTATUS(st) == 0)) {
        std::printf("FAIL %s: ended with wait status %d\n", d.program, st);
        ok = false;
    }
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", d.program);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: terminal BIN\n");
        return 2;
    }
    const std::string menu =
        "\n\n1.Insert an Element\n2.Delete an Element\n3.Display The elements\n4.Exit\n";
    const std::vector<Dialogue> dialogues = {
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
    int passed = 0, failed = 0;
    for (const Dialogue& d : dialogues) (run(d, argv[1]) ? passed : failed)++;
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
