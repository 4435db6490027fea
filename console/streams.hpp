// Internal: the two stream buffers that every read, print and report goes through.
#pragma once

#include <cstddef>

namespace console::detail {

inline constexpr std::size_t buffer_size = 1 << 16;

// Standard output behaves like a stream that is line-buffered and also flushed at every read,
// but without a system call per line: the buffer keeps a mark of the text that is committed
// (everything up to the last newline, and everything printed before the last read). Committed
// text is what a fault report keeps. The buffer is written only when the input must be refilled
// and nothing is waiting there (the program is about to wait for the user), when it holds a
// block of 64 KiB of committed text, before anything goes to the standard error, and at the
// end. Written a block at a time, output piped on without waits takes one write per 64 KiB; the
// room beyond the block holds the line being printed, which a fault would drop, up to 64 KiB
// more.
//
// Both buffers start out all zero, with no constructor to run at start-up, and their counters
// come first, on the page that their first characters share.
struct Output {
    std::size_t len;
    std::size_t committed;
    char buf[2 * buffer_size];
};

// Standard input, read in blocks; a read call looks ahead a few characters at most, so a
// conversion that fails can leave its text unread. The characters looked at but not yet passed
// over are kept when the buffer is refilled; the room beyond the 64 KiB for them lets every
// refill ask for 64 KiB, one read per 64 KiB of piped input.
inline constexpr std::size_t lookahead = 64;

struct Input {
    std::size_t pos;
    std::size_t len;
    bool eof;
    char taken; // the last character taken before buf (a newline before any)
    char buf[buffer_size + lookahead];
};

extern Output out;
extern Input in;
extern int in_fd, out_fd, err_fd;

void put(const char* p, std::size_t n);
void flush_all();

// Gives back what was read of the input and not used, from the end of the line used last, where
// the input can take it back (a file): for whoever reads it next.
void leave_unread_input();
void flush_committed();

// Marks everything printed so far as committed: called at the start of every read.
inline void begin_read() { out.committed = out.len; }

// Refills the input until it holds the character k places ahead of in.pos (k below lookahead),
// and gives it; -1 at the end of the input. An input that cannot be read ends the program with
// its own error.
int fill_input(std::size_t k);

// For tests and fuzzing: point the streams at other descriptors and empty both buffers.
void use_descriptors(int input_fd, int output_fd, int error_fd);

} // namespace console::detail
