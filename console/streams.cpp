// The stream buffers, the fault reports and the program's own errors.
#include "streams.hpp"

#include <cstdlib>
#include <cstring>

#include "io.hpp"
#include "platform.hpp"
#include "real.hpp"
#include "search.hpp"

namespace console::detail {

Output out;
Input in;
int in_fd = 0, out_fd = 1, err_fd = 2;

namespace {

[[noreturn]] void write_failed(int error);

void write_output(const char* p, std::size_t n)
{
    int error = 0;
    if (!platform::write(out_fd, p, n, error)) write_failed(error);
}

void append(char* line, std::size_t& len, std::size_t cap, const char* s)
{
    while (*s && len < cap) line[len++] = *s++;
}

// One line on the standard error in a single write: "NAME: message: detail\n".
void report(const char* message, const char* detail, std::size_t detail_len)
{
    char line[256];
    std::size_t len = 0;
    append(line, len, sizeof line - 1, program_name);
    append(line, len, sizeof line - 1, ": ");
    append(line, len, sizeof line - 1, message);
    for (std::size_t k = 0; k < detail_len && len < sizeof line - 1; ++k) line[len++] = detail[k];
    line[len++] = '\n';
    write_error_stream(line, len);
}

[[noreturn]] void write_failed(int error)
{
    const char* reason = platform::reason(error);
    report("write error: ", reason, std::strlen(reason));
    platform::exit_now(2);
}

// The output owes its last text to the screen when the program returns from main.
struct FlushAtExit {
    ~FlushAtExit() { flush_all(); }
} flush_at_exit;

} // namespace

void write_error_stream(const char* p, std::size_t n)
{
    int error = 0;
    (void)platform::write(err_fd, p, n, error);
}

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

namespace {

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

int peek_slow(std::size_t k)
{
    if (in.pos > 0) {
        std::memmove(in.buf, in.buf + in.pos, in.len - in.pos);
        in.len -= in.pos;
        in.pos = 0;
    }
    while (in.len <= k) {
        if (in.eof) return -1;
        // The program is about to wait for the user only if nothing is waiting in the input;
        // then, and only then, what it printed must be on the screen first.
        if (out.len > 0 && !platform::input_waiting(in_fd)) flush_all();
        int error = 0;
        long r = platform::read(in_fd, in.buf + in.len, sizeof in.buf - in.len, error);
        if (r > 0) {
            in.len += static_cast<std::size_t>(r);
        } else {
            in.eof = true; // the end of the input, or an input that cannot be read
        }
    }
    return static_cast<unsigned char>(in.buf[k]);
}

void use_descriptors(int input_fd, int output_fd, int error_fd)
{
    out.len = out.committed = 0;
    out_fd = output_fd;
    in.pos = in.len = 0;
    in.eof = false;
    in_fd = input_fd;
    err_fd = error_fd;
}

[[noreturn]] void divide_error()
{
    flush_committed();
    static const char text[] = "Divide error\r\n";
    write_error_stream(text, sizeof text - 1);
    platform::exit_now(3);
}

[[noreturn]] void fp_fault(FpKind kind)
{
    flush_committed();
    const char* text = kind == FpKind::domain           ? "Floating point error: Domain.\n"
                       : kind == FpKind::divide_by_zero ? "Floating point error: Divide by 0.\n"
                                                        : "Floating point error: Overflow.\n";
    write_error_stream(text, std::strlen(text));
    platform::exit_now(1);
}

[[noreturn]] void index_fault(int index, int size)
{
    flush_committed();
    char text[96];
    std::size_t len = 0;
    auto number = [&](int v) {
        char digits[16];
        int n = 0;
        unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
        do digits[n++] = static_cast<char>('0' + u % 10);
        while ((u /= 10) != 0);
        if (v < 0) text[len++] = '-';
        while (n > 0) text[len++] = digits[--n];
    };
    append(text, len, sizeof text, "internal error: index ");
    number(index);
    append(text, len, sizeof text, " outside an array of ");
    number(size);
    report(text, nullptr, 0);
    std::abort();
}

void math_report(const char* function, const char* kind)
{
    flush_committed();
    char line[64];
    std::size_t len = 0;
    append(line, len, sizeof line, function);
    append(line, len, sizeof line, ": ");
    append(line, len, sizeof line, kind);
    append(line, len, sizeof line, " error\n");
    write_error_stream(line, len);
}

[[noreturn]] void fail_with(const char* message, const char* detail, std::size_t detail_len)
{
    flush_all();
    report(message, detail, detail_len);
    platform::exit_now(2);
}

} // namespace console::detail

namespace console {

[[noreturn]] void fail(const char* message) { detail::fail_with(message, nullptr, 0); }

} // namespace console
