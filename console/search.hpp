// Two searches over the text that the library prints, the same on every platform: plain
// loops, which for the short texts of a format and the ends of lines that it looks for are as
// quick as the C library's calls.
#pragma once

#include <cstddef>

namespace console::detail {

// The first c in the NUL-terminated s, or its terminating NUL.
inline const char* find_or_end(const char* s, char c)
{
    while (*s != c && *s != '\0') ++s;
    return s;
}

// The last c among the n characters at p, or nullptr. A line's end is most often near the end.
inline const char* find_last(const char* p, char c, std::size_t n)
{
    while (n > 0) {
        if (p[--n] == c) return p + n;
    }
    return nullptr;
}

} // namespace console::detail
