// Two searches that the GNU and musl C libraries offer, with plain loops where a C library
// lacks them (the Windows one does).
#pragma once

#include <cstddef>
#include <cstring>

namespace console::detail {

// The first c in the NUL-terminated s, or its terminating NUL.
inline const char* find_or_end(const char* s, char c)
{
#ifdef _WIN32
    while (*s != c && *s != '\0') ++s;
    return s;
#else
    return strchrnul(s, c);
#endif
}

// The last c among the n characters at p, or nullptr.
inline const char* find_last(const char* p, char c, std::size_t n)
{
#ifdef _WIN32
    while (n > 0) {
        if (p[--n] == c) return p + n;
    }
    return nullptr;
#else
    return static_cast<const char*>(memrchr(p, c, n));
#endif
}

} // namespace console::detail
