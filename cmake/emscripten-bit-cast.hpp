// std::bit_cast for a C++ library that lacks it, through the compiler's own built-in (which
// is what the library's version is made of where it has one). Included before every source of
// the web build.
#pragma once
#include <version>
#if !defined(__cpp_lib_bit_cast)
#include <bit>
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept
{
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of the same size");
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif
