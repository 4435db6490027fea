// What starting a program takes on this platform: finding the launcher's own folder, and
// running a program either in place of the launcher or as a child that it waits for; and what
// the menu asks of the terminal. Each platform has one source, platform/CONSOLE_PLATFORM.cpp,
// as the console library has; everything else in the launcher is the same on every platform.
// Its reads and writes are the console library's (console/platform.hpp), whose Windows source
// also sets up the standard streams for it at start-up.
#pragma once

#include <cstddef>

namespace launcher::platform {

// Writes into FOLDER, SIZE bytes long, the folder that holds the launcher's executable,
// without a slash at the end. Returns false when it cannot be found.
bool own_folder(char* folder, std::size_t size);

// Whether PATH is a folder; if so, its full path without "." or ".." in it goes into FULL,
// SIZE bytes long.
bool full_folder(const char* path, char* full, std::size_t size);

// What ends the file name of a program: "" on POSIX systems, ".exe" on Windows.
extern const char program_suffix[];

// Where the manuals are, for the usage.
extern const char manuals[];

// The most columns a line of the menu may take: on a terminal, its width now; otherwise 80,
// or what the platform keeps of that.
int menu_width();

// The rows of the terminal the menu is shown on, or 0 where it is on none; LINES, where it is
// set to a number, as curses takes it.
int menu_height();

// Whether the menu talks with someone at a terminal: its input and its output both are one.
bool on_terminal();

// Runs the program at PATH with the arguments ARGV (ARGV[0] its name, then a null pointer) in
// this process's place, so that its input, output, signals and exit status are the program's
// own. Returns only when the program cannot be run, with errno saying why. Where there is no
// exec (Windows), this runs the program as a child, waits for it and exits with its status.
void run_in_place(const char* path, char* const argv[]);

// How a program run by run_and_wait ended.
struct Ending {
    bool started = false; // false: it could not be run, and error says why
    bool signalled = false;
    int status = 0; // the exit status, or the signal that ended it
    int error = 0;
};

// The signal SIGNAL in words, as strsignal words it.
const char* signal_name(int signal);

// Whether the platform has signals to name: on Windows the one way a program is ended from
// outside that the menu tells of is Ctrl-C, and it says so in Windows' words.
extern const bool has_signals;

// Waits on a terminal for Enter, which Ctrl-C interrupts as it interrupts a program: the wait
// goes back to the menu. ASK shows the wait's prompt once Ctrl-C is caught, so that a Ctrl-C
// typed as soon as the prompt shows never ends the launcher. What came: Enter, the end of the
// input, Ctrl-C, or none, where the platform leaves the wait to the menu's own read of a line
// (Windows, whose Ctrl-C ends no console read).
enum class Waited { enter, end, interrupted, none };
Waited wait_for_enter(void (*ask)());

// Runs the program at PATH, named NAME, on the launcher's own input and output, and waits for
// it to end. Interrupting it (Ctrl-C) ends the program, not the launcher, which can read its
// input again afterwards.
Ending run_and_wait(const char* path, const char* name);

} // namespace launcher::platform
