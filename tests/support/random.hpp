// The tests' one generator of random cases: splitmix64, small and fixed, so that every run of a
// test with the same seed sees the same cases.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test_support {

struct Random {
    std::uint64_t state;

    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    // A number from 0 to n - 1.
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
    // A number from lo to hi, both included.
    int between(int lo, int hi)
    {
        return lo + static_cast<int>(below(static_cast<unsigned>(hi - lo + 1)));
    }
    // One of the elements of an array.
    template <class T, std::size_t N>
    const T& pick(const T (&list)[N])
    {
        return list[below(static_cast<unsigned>(N))];
    }
};

} // namespace test_support
