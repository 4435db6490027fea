// Fixed arrays indexed by Integers, and Text buffers holding NUL-terminated words.
#pragma once

#include <cstddef>

#include "faults.hpp"
#include "integer.hpp"

namespace console {

namespace detail {
constexpr int checked_index(Integer i, int size)
{
    int v = i.value();
    if (v < 0 || v >= size) index_fault(v, size);
    return v;
}
} // namespace detail

// A global or local array of N elements, statically zeroed, indexed by Integers.
template <class T, int N>
struct Array {
    T elements[static_cast<std::size_t>(N)] = {};

    constexpr T& operator[](Integer i) { return elements[detail::checked_index(i, N)]; }
    constexpr const T& operator[](Integer i) const { return elements[detail::checked_index(i, N)]; }
    static constexpr int size() { return N; }
};

// A Text buffer of N Characters: a word of at most N-1 Characters and its NUL.
template <int N>
struct Text {
    static_assert(N >= 1);
    char chars[static_cast<std::size_t>(N)] = {};

    constexpr Text() = default;

    // A word built into the program, such as a table's names.
    template <std::size_t M>
        requires(M <= static_cast<std::size_t>(N))
    constexpr Text(const char (&word)[M])
    {
        for (std::size_t k = 0; k < M; ++k) chars[k] = word[k];
    }

    constexpr char& operator[](Integer i) { return chars[detail::checked_index(i, N)]; }
    constexpr const char& operator[](Integer i) const { return chars[detail::checked_index(i, N)]; }
    static constexpr int capacity() { return N; }
};

// The number of Characters before the NUL (at most N, should the NUL have been overwritten).
template <int N>
constexpr Integer strlen(const Text<N>& t)
{
    int n = 0;
    while (n < N && t.chars[n] != '\0') ++n;
    return n;
}

// Compares as NUL-terminated words, Character by Character as unsigned codes: zero when equal.
template <int N, int M>
constexpr Integer strcmp(const Text<N>& a, const Text<M>& b)
{
    for (int k = 0;; ++k) {
        int ca = k < N ? static_cast<unsigned char>(a.chars[k]) : 0;
        int cb = k < M ? static_cast<unsigned char>(b.chars[k]) : 0;
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

} // namespace console
