// The search for the last newline of a text that the library prints, the same on every
// platform: a plain loop, which for the ends of lines that it looks for (most often near the
// end of the text) is as quick as the C library's memrchr, where there is one.
#pragma once

#include <cstddef>

namespace console::detail {

// The last c among the n characters at p, or nullptr. A line's end is most often near the end.
inline const char* find_last(const char* p, char c, std::size_t n)
{
    while (n > 0) {
        if (p[--n] == c) return p + n;
    }
    return nullptr;
}

} // namespace console::detail
