// Console reads and prints.
#pragma once

#include <type_traits>

#include "faults.hpp"
#include "format.hpp"

namespace console {

// What a read did. A conversion that finds nothing acceptable stores nothing, and neither do
// the conversions after it in the same read; the offending text stays in the input. An input
// that cannot be read at all (closed, or a directory) is not its end: whatever the read, that
// ends the program with its own error, "read error: REASON".
struct Scan {
    enum Outcome : unsigned char { complete, end_of_input, not_a_number };
    Outcome outcome = complete;

    constexpr explicit operator bool() const { return outcome == complete; }
};

namespace detail {

struct PrintArg {
    union {
        int integer;
        float real;
        char character;
        const char* text;
    };
    int capacity; // for text: the buffer's size, so that a word without its NUL stays inside
};

struct ReadArg {
    void* target;
    int capacity; // for text: the buffer's size
};

inline PrintArg print_arg(Integer v)
{
    PrintArg a;
    a.integer = v.value();
    a.capacity = 0;
    return a;
}
inline PrintArg print_arg(Real v)
{
    PrintArg a;
    a.real = v.value();
    a.capacity = 0;
    return a;
}
inline PrintArg print_arg(char v)
{
    PrintArg a;
    a.character = v;
    a.capacity = 0;
    return a;
}
template <int N>
PrintArg print_arg(const Text<N>& v)
{
    PrintArg a;
    a.text = v.chars;
    a.capacity = N;
    return a;
}

template <class T>
ReadArg read_arg(T& v)
{
    if constexpr (kind_of<T>::value == Kind::text) {
        return {v.chars, T::capacity()};
    } else {
        return {&v, 0};
    }
}

void vprint(const char* format, std::size_t size, const PrintArg* args);
Scan vscan(const char* format, const ReadArg* args);
[[noreturn]] void fail_scan(Scan s);

#if CONSOLE_CALL_SITES
// Where the platform keeps call sites (the web page, platform/web.cpp), each print and read
// tells it the line it was written at; elsewhere nothing is told and nothing is passed.
void note_print(int line); // the print about to put its text in the output
void note_read(int line);  // the read about to run, which may wait for the user
#endif

} // namespace detail

// print("\nThe Sum is %f + i%f\n", r, i): formatted output to the standard output.
template <class... Args>
void print(detail::PrintFormat<std::type_identity_t<Args>...> format, const Args&... args)
{
    const detail::PrintArg list[sizeof...(Args) + 1] = {detail::print_arg(args)...};
#if CONSOLE_CALL_SITES
    detail::note_print(format.line);
#endif
    detail::vprint(format.text, format.size, list);
}

// scan("%d%d", sm, em): fills what the input matches and says how it went. For the few
// places where the dialogue goes on after a read that stores nothing.
template <class... Args>
Scan scan(detail::ReadFormat<std::type_identity_t<Args>...> format, Args&... args)
{
    const detail::ReadArg list[sizeof...(Args) + 1] = {detail::read_arg(args)...};
#if CONSOLE_CALL_SITES
    detail::note_read(format.line);
#endif
    return detail::vscan(format.text, list);
}

// read("%d", n): the same, for a variable that has no value until the read fills it. Input
// that is not a number, or the end of the input, ends the program with the matching error
// ("not a number: TEXT", "unexpected end of input").
template <class... Args>
void read(detail::ReadFormat<std::type_identity_t<Args>...> format, Args&... args)
{
    Scan s = scan(format, args...);
    if (!s) detail::fail_scan(s);
}

// scan_initial(c) reads one word and stores its first Character; the rest of the word is read
// and dropped. discard_line() drops the rest of the current input line, its newline included.
// Where call sites are kept, each takes its caller's line too.
#if CONSOLE_CALL_SITES
Scan scan_initial(char& c, int line = __builtin_LINE());
void discard_line(int line = __builtin_LINE());
#else
Scan scan_initial(char& c);
void discard_line();
#endif

// Ends the program with its own error, as fail(message) does, for a read that stored nothing:
// "unexpected end of input" or "not a number: TEXT".
[[noreturn]] inline void fail(Scan s) { detail::fail_scan(s); }

} // namespace console
