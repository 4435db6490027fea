// Internal: the two stream buffers that every read, print and report goes through.
#pragma once

#include <cstddef>

namespace console::detail {

// The program's name, for its own error messages; each program's build defines it.
extern const char program_name[];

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
    char buf[buffer_size + lookahead];
};

extern Output out;
extern Input in;
extern int in_fd, out_fd, err_fd;

void put(const char* p, std::size_t n);
void flush_all();
void flush_committed();
void write_error_stream(const char* p, std::size_t n);

// Marks everything printed so far as committed: called at the start of every read.
inline void begin_read() { out.committed = out.len; }

int peek_slow(std::size_t k);

// The character k places ahead (k below lookahead), or -1 at the end of the input.
inline int peek(std::size_t k = 0)
{
    if (in.pos + k < in.len) return static_cast<unsigned char>(in.buf[in.pos + k]);
    return peek_slow(k);
}

// Passes over n characters already seen with peek.
inline void advance(std::size_t n = 1) { in.pos += n; }

inline bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

inline void skip_space()
{
    while (is_space(peek())) advance();
}

// "NAME: KIND error" for a math function; the program goes on.
void math_report(const char* function, const char* kind);

// The program's own error: all output written, "NAME: message" plus detail, status 2.
[[noreturn]] void fail_with(const char* message, const char* detail, std::size_t detail_len);

// For tests and fuzzing: point the streams at other descriptors and empty both buffers.
void use_descriptors(int input_fd, int output_fd, int error_fd);

} // namespace console::detail
