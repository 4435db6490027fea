// The stream buffers: output kept until it must be written, input read a block at a time.
#include "streams.hpp"

#include <cstring>

#include "faults.hpp"
#include "platform.hpp"
#include "search.hpp"

namespace console::detail {

Output out;
Input in{0, 0, false, '\n', {}};
int in_fd = 0, out_fd = 1, err_fd = 2;

namespace {

void write_output(const char* p, std::size_t n)
{
    int error;
    if (!platform::write(out_fd, p, n, error)) fail_write(error);
}

// The output owes its last text to the screen when the program returns from main, and the
// input what it did not use to whoever reads it next.
struct FlushAtExit {
    ~FlushAtExit()
    {
        flush_all();
        leave_unread_input();
    }
} flush_at_exit;

// Text that fits in the buffer; a newline in it commits everything up to it. A number or a
// short piece of a format is copied a character at a time, which is quicker than two calls.
void append_to_buffer(const char* p, std::size_t n)
{
    char* to = out.buf + out.len;
    if (n <= 16) {
        for (std::size_t k = 0; k < n; ++k) {
            to[k] = p[k];
            if (p[k] == '\n') out.committed = out.len + k + 1;
        }
    } else {
        std::memcpy(to, p, n);
        if (const char* nl = find_last(p, '\n', n)) {
            out.committed = out.len + static_cast<std::size_t>(nl - p) + 1;
        }
    }
    out.len += n;
}

} // namespace

void flush_all()
{
    std::size_t n = out.len;
    out.len = out.committed = 0;
    if (n > 0) write_output(out.buf, n);
}

void flush_committed()
{
    std::size_t n = out.committed;
    if (n == 0) return;
    std::size_t rest = out.len - n;
    out.len = out.committed = 0;
    write_output(out.buf, n);
    std::memmove(out.buf, out.buf + n, rest);
    out.len = rest;
}

void put(const char* p, std::size_t n)
{
    if (n > sizeof out.buf - out.len) {
        // An unfinished line longer than the room kept for it goes out as it stands.
        flush_all();
        if (n > sizeof out.buf) {
            write_output(p, n);
            return;
        }
    }
    append_to_buffer(p, n);
    // A whole block of committed text is written as soon as there is one; the text behind it
    // moves to the front.
    while (out.committed >= buffer_size) {
        write_output(out.buf, buffer_size);
        out.len -= buffer_size;
        out.committed -= buffer_size;
        std::memmove(out.buf, out.buf + buffer_size, out.len);
    }
}

// What the program has read but not used goes back to a file it came from, from the end of the
// line it used last, as a shell's read leaves the rest of a file: so (signum; cat) < answers
// leaves cat the lines after signum's.
void leave_unread_input()
{
    std::size_t rest = in.pos;
    char last = in.pos > 0 ? in.buf[in.pos - 1] : in.taken;
    if (last != '\n') {
        while (rest < in.len && in.buf[rest] != '\n') ++rest;
        if (rest == in.len) return; // the line in use goes on beyond what was read
        ++rest;
    }
    platform::give_back(in_fd, in.len - rest);
    in.len = rest;
}

int fill_input(std::size_t k)
{
    if (in.pos > 0) {
        in.taken = in.buf[in.pos - 1];
        std::memmove(in.buf, in.buf + in.pos, in.len - in.pos);
        in.len -= in.pos;
        in.pos = 0;
    }
    while (in.len <= k) {
        if (in.eof) return -1;
        // The program is about to wait for the user only if nothing is waiting in the input;
        // then, and only then, what it printed must be on the screen first.
        if (out.len > 0 && !platform::input_waiting(in_fd)) flush_all();
        int error;
        // An input shared with whoever reads after this program is read no further than the
        // line it needs: a byte at a time, to each line's end.
        std::size_t room = platform::input_shared(in_fd) ? 1 : sizeof in.buf - in.len;
        long r = platform::read(in_fd, in.buf + in.len, room, error);
        if (r < 0) fail_read(error);
        if (r == 0) in.eof = true;
        in.len += static_cast<std::size_t>(r);
    }
    return static_cast<unsigned char>(in.buf[k]);
}

void use_descriptors(int input_fd, int output_fd, int error_fd)
{
    out.len = out.committed = 0;
    out_fd = output_fd;
    in.pos = in.len = 0;
    in.eof = false;
    in.taken = '\n';
    in_fd = input_fd;
    err_fd = error_fd;
}

} // namespace console::detail
