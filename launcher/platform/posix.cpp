// The launcher's platform layer on POSIX systems (Linux: its own folder is read off /proc).
#include "../platform.hpp"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace launcher::platform {

bool own_folder(char* folder, std::size_t size)
{
    ssize_t n = readlink("/proc/self/exe", folder, size - 1);
    if (n <= 0 || static_cast<std::size_t>(n) >= size - 1) return false;
    folder[n] = 0;
    char* slash = std::strrchr(folder, '/');
    if (!slash) return false;
    *slash = 0;
    return true;
}

const char program_suffix[] = "";

const char manuals[] = "Each program has a manual page (man NAME); man console-course lists them.";

bool full_folder(const char* path, char* full, std::size_t size)
{
    struct stat status {};
    char resolved[PATH_MAX];
    if (stat(path, &status) != 0 || !S_ISDIR(status.st_mode) || !realpath(path, resolved))
        return false;
    const std::size_t length = std::strlen(resolved);
    if (length >= size) return false;
    std::memcpy(full, resolved, length + 1);
    return true;
}

int menu_width()
{
    winsize size{};
    if (isatty(1) && ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

int menu_height()
{
    if (const char* lines = std::getenv("LINES"); lines && std::atoi(lines) > 0)
        return isatty(1) ? std::atoi(lines) : 0;
    winsize size{};
    if (isatty(1) && ioctl(1, TIOCGWINSZ, &size) == 0) return size.ws_row;
    return 0;
}

bool on_terminal() { return isatty(0) && isatty(1); }

void run_in_place(const char* path, char* const argv[]) { execv(path, argv); }

const char* signal_name(int signal) { return strsignal(signal); }

const bool has_signals = true;

namespace {
volatile sig_atomic_t interrupt_came = 0;
extern "C" void note_interrupt(int) { interrupt_came = 1; }
} // namespace

Waited wait_for_enter(void (*ask)())
{
    // Ctrl-C is noted instead of ending the launcher. It is held back from the prompt on, and
    // let through only inside pselect, so that one typed at any moment wakes the wait.
    sigset_t interrupt, before;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &before);
    struct sigaction note {
    }, old{};
    note.sa_handler = note_interrupt;
    sigemptyset(&note.sa_mask);
    interrupt_came = 0;
    sigaction(SIGINT, &note, &old);
    ask();
    sigset_t waiting = before;
    sigdelset(&waiting, SIGINT);
    Waited waited = Waited::end;
    for (;;) {
        fd_set input;
        FD_ZERO(&input);
        FD_SET(0, &input);
        if (pselect(1, &input, nullptr, nullptr, nullptr, &waiting) < 0) {
            if (errno != EINTR) break;
            if (!interrupt_came) continue;
            waited = Waited::interrupted;
            break;
        }
        char c;
        ssize_t n = ::read(0, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (c == '\n') {
            waited = Waited::enter;
            break;
        }
    }
    sigaction(SIGINT, &old, nullptr);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return waited;
}

Ending run_and_wait(const char* path, const char* name)
{
    // Ctrl-C and Ctrl-\ reach the whole foreground group: while the program runs they are
    // the program's to act on, and the launcher, ignoring them, goes on with its menu.
    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);

    // The menu reads on after the program: the program is told to leave it what it does not use.
    setenv("CONSOLE_COURSE_SHARED_INPUT", "1", 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    Ending ending;
    char* argv[] = {const_cast<char*>(name), nullptr};
    pid_t child = 0;
    int error = posix_spawn(&child, path, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        ending.error = error;
    } else {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        ending.started = true;
        ending.signalled = WIFSIGNALED(status);
        ending.status = ending.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return ending;
}

} // namespace launcher::platform
