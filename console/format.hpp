// Compile-time checked formats: a print or read whose conversions do not match its arguments
// does not compile.
#pragma once

#include <cstddef>
#include <type_traits>

#include "integer.hpp"
#include "real.hpp"
#include "text.hpp"

namespace console::detail {

enum class Kind : unsigned char { integer, real, character, text };

template <class T>
struct kind_of;
template <>
struct kind_of<Integer> {
    static constexpr Kind value = Kind::integer;
};
template <>
struct kind_of<Real> {
    static constexpr Kind value = Kind::real;
};
template <>
struct kind_of<char> {
    static constexpr Kind value = Kind::character;
};
template <int N>
struct kind_of<Text<N>> {
    static constexpr Kind value = Kind::text;
};

// Called only from the checks below: reaching it during constant evaluation is the compile
// error, and its name is the message.
void format_does_not_match_its_arguments();
void format_has_an_unknown_conversion();
void read_format_takes_conversions_only();

// The argument a conversion letter takes: %d an Integer, %f a Real, %c a Character, %s a Text
// buffer. Checks it against the next argument and counts it.
consteval void check_conversion(char letter, const Kind* kinds, std::size_t count,
                                std::size_t& used)
{
    Kind k = Kind::integer;
    switch (letter) {
    case 'd': k = Kind::integer; break;
    case 'f': k = Kind::real; break;
    case 'c': k = Kind::character; break;
    case 's': k = Kind::text; break;
    default: format_has_an_unknown_conversion();
    }
    if (used >= count || kinds[used] != k) format_does_not_match_its_arguments();
    ++used;
}

// Print formats: conversions with an optional width for %d (%5d, %2d), %% for a percent sign,
// and every other character as it stands.
consteval void check_print_format(const char* f, const Kind* kinds, std::size_t count)
{
    std::size_t used = 0;
    for (const char* p = f; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        bool width = false;
        while (*p >= '0' && *p <= '9') {
            width = true;
            ++p;
        }
        if (width && *p != 'd') format_has_an_unknown_conversion();
        check_conversion(*p, kinds, count, used);
    }
    if (used != count) format_does_not_match_its_arguments();
}

// Read formats are a run of conversions and nothing else.
consteval void check_read_format(const char* f, const Kind* kinds, std::size_t count)
{
    std::size_t used = 0;
    for (const char* p = f; *p; p += 2) {
        if (p[0] != '%') read_format_takes_conversions_only();
        check_conversion(p[1], kinds, count, used);
    }
    if (used != count) format_does_not_match_its_arguments();
}

// The length of a format's text, up to its first NUL.
consteval std::size_t text_length(const char* s)
{
    std::size_t n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

// Where a read or a print was written: the line of its call, taken by the compiler as the
// default argument of the format's constructor. The web page shows the line a program waits at
// and the print that wrote each line of its output, and there the format keeps it; elsewhere
// nothing of it is kept or passed.
//
// A print's format also carries the length of its text, known at compile time, so that the
// print finds its conversions with memchr, many bytes at a time: the text between them is often
// long (a menu of several lines).
template <class... Args>
struct PrintFormat {
    const char* text;
    std::size_t size;
#if CONSOLE_CALL_SITES
    int line;
#endif
    template <std::size_t L>
    consteval PrintFormat(const char (&s)[L], [[maybe_unused]] int at = __builtin_LINE())
        : text(s), size(text_length(s))
    {
        constexpr Kind kinds[sizeof...(Args) + 1] = {kind_of<Args>::value..., Kind::integer};
        check_print_format(s, kinds, sizeof...(Args));
#if CONSOLE_CALL_SITES
        line = at;
#endif
    }
};

template <class... Args>
struct ReadFormat {
    const char* text;
#if CONSOLE_CALL_SITES
    int line;
#endif
    template <std::size_t L>
    consteval ReadFormat(const char (&s)[L], [[maybe_unused]] int at = __builtin_LINE()) : text(s)
    {
        constexpr Kind kinds[sizeof...(Args) + 1] = {kind_of<Args>::value..., Kind::integer};
        check_read_format(s, kinds, sizeof...(Args));
#if CONSOLE_CALL_SITES
        line = at;
#endif
    }
};

} // namespace console::detail
