// The fault reports and the program's own errors: their texts, their order against the output,
// and their exit statuses.
#include "faults.hpp"

#include <cstdlib>
#include <cstring>

#include "decimal.hpp"
#include "platform.hpp"
#include "streams.hpp"

namespace console::detail {

namespace {

// A report is built whole and written in one piece, its newline kept should the text be cut.
class Report {
public:
    Report& operator<<(const char* s) { return text(s, std::strlen(s)); }

    Report& text(const char* s, std::size_t n)
    {
        for (std::size_t k = 0; k < n && len_ < sizeof line_ - 1; ++k) line_[len_++] = s[k];
        return *this;
    }

    Report& operator<<(int v)
    {
        char digits[16];
        char* end = digits + sizeof digits;
        char* p = decimal(v, end);
        return text(p, static_cast<std::size_t>(end - p));
    }

    // The standard error is written at once; a failure there has nowhere to be reported.
    void write_line()
    {
        line_[len_++] = '\n';
        int error;
        (void)platform::write(err_fd, line_, len_, error);
    }

private:
    char line_[256];
    std::size_t len_ = 0;
};

// An own error: all of the output, unfinished line included, then "NAME: MESSAGE", status 2.
[[noreturn]] void own_error(Report& message)
{
    flush_all();
    message.write_line();
    leave_unread_input();
    platform::exit_now(2);
}

Report named() { return Report() << program_name << ": "; }

} // namespace

[[noreturn]] void divide_error()
{
    flush_committed();
    (Report() << "Divide error\r").write_line();
    leave_unread_input();
    platform::exit_now(3);
}

[[noreturn]] void fp_fault(FpKind kind)
{
    flush_committed();
    Report report;
    report << "Floating point error: "
           << (kind == FpKind::invalid          ? "Domain."
               : kind == FpKind::divide_by_zero ? "Divide by 0."
                                                : "Overflow.");
    report.write_line();
    leave_unread_input();
    platform::exit_now(1);
}

void math_report(const char* function, const char* kind)
{
    flush_committed();
    (Report() << function << ": " << kind << " error").write_line();
}

[[noreturn]] void index_fault(int index, int size)
{
    flush_committed();
    (named() << "internal error: index " << index << " outside an array of " << size).write_line();
    std::abort();
}

[[noreturn]] void fail_not_a_number(const char* text, std::size_t n)
{
    Report message = named() << "not a number: ";
    own_error(message.text(text, n));
}

[[noreturn]] void fail_end_of_input()
{
    Report message = named() << "unexpected end of input";
    own_error(message);
}

[[noreturn]] void fail_word_too_long(int longest)
{
    Report message = named() << "word longer than " << longest << " characters";
    own_error(message);
}

[[noreturn]] void fail_read(int error)
{
    Report message = named() << "read error: " << platform::reason(error);
    own_error(message);
}

// The output is what failed: nothing more of it is tried.
[[noreturn]] void fail_write(int error)
{
    (named() << "write error: " << platform::reason(error)).write_line();
    platform::exit_now(2);
}

} // namespace console::detail

namespace console {

[[noreturn]] void fail(const char* message)
{
    detail::Report report = detail::named() << message;
    detail::own_error(report);
}

} // namespace console
