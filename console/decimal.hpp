// The decimal digits of a whole number, the one way the library writes them: the prints'
// integers and fixed-point digits, the reports' numbers and the exponent handed to strtof.
#pragma once

#include <type_traits>

namespace console::detail {

// Writes the digits of v right to left, ending just before END, behind a minus sign when v is
// negative, and returns where they begin. Every value of T is safe, the most negative one
// included: the magnitude is taken in T's unsigned type. END needs room before it for T's
// digits and a sign.
template <class T>
char* decimal(T v, char* end)
{
    auto digits = [&end](auto u) {
        do *--end = static_cast<char>('0' + static_cast<int>(u % 10));
        while ((u /= 10) != 0);
    };
    if constexpr (static_cast<T>(-1) > static_cast<T>(0)) {
        // unsigned, unsigned __int128 among them
        digits(v);
    } else {
        using U = std::make_unsigned_t<T>;
        digits(v < 0 ? U{0} - static_cast<U>(v) : static_cast<U>(v));
        if (v < 0) *--end = '-';
    }
    return end;
}

} // namespace console::detail
