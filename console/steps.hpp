// The steps of a run, for the page that goes through a program statement by statement: on the
// web, a program is built from a copy of its main.cpp that web/tools/steps.mjs makes, with
// CONSOLE_STEP(line) before each of its statements and, after its last line, CONSOLE_WATCH with
// the variables it declares at file scope; this header, included before it, makes each a part
// of the trace. The copy's declarations are in namespace console_stepped, and its main is
// console_stepped_main: the module carries the program as it is, which runs unless its host
// asks for the steps (start(true), console/platform/web.js), and the copy beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "integer.hpp"
#include "io.hpp"
#include "real.hpp"
#include "text.hpp"

namespace console::detail {

// A variable whose value the trace follows: its name, where it is, its size, and what its
// bytes are, as the page reads them: the scalar its elements are made of ("int16" for an
// Integer, "float32" for a Real, "char", "uint8" for a bool, "int32" for an int; for a local,
// also "extended80" for an Extended and "scan" for a Scan; "" for a value that the page does
// not read).
struct Watched {
    const char* name;
    const void* address;
    std::size_t size;
    const char* scalar;
};

template <class T>
constexpr const char* scalar_of()
{
    if constexpr (std::is_same_v<T, Integer>)
        return "int16";
    else if constexpr (std::is_same_v<T, Real>)
        return "float32";
    else if constexpr (std::is_same_v<T, char>)
        return "char";
    else if constexpr (std::is_same_v<T, bool>)
        return "uint8";
    else if constexpr (std::is_same_v<T, int>)
        return "int32";
    else if constexpr (std::is_same_v<T, Extended>)
        return "extended80";
    else if constexpr (std::is_same_v<T, Scan>)
        return "scan";
    else
        return "";
}
template <class T>
constexpr const char* scalar_of_variable(const T*)
{
    return scalar_of<T>();
}
template <int N>
constexpr const char* scalar_of_variable(const Text<N>*)
{
    return "char";
}
template <class T, int N>
constexpr const char* scalar_of_variable(const Array<T, N>*)
{
    return scalar_of_variable(static_cast<const T*>(nullptr));
}

// The statement at line is about to run.
void step(int line);

// The locals of a step, kept when the host has asked for those of this step: their names, as
// one text with a comma between two, then each one's scalar and bytes.
bool keeping_locals();
void keep_locals(const char* names);
void keep_local(const char* scalar, const void* bytes, std::size_t size);
void locals_kept();

// A local variable's bytes, copied for a step: read without its address given away, so that
// the compiler may still keep the variable in a register between steps.
template <class T>
struct Copy {
    unsigned char bytes[sizeof(T)];
};
template <class T>
[[gnu::always_inline]] inline Copy<T> copy_of(const T* v)
{
    Copy<T> c;
    __builtin_memcpy(c.bytes, v, sizeof(T));
    return c;
}
// An Extended as the ten bytes of its register format, little-endian: the 64-bit significand,
// then the sign and the 15-bit exponent.
template <>
struct Copy<Extended> {
    unsigned char bytes[10];
};
[[gnu::always_inline]] inline Copy<Extended> copy_of(const Extended* v)
{
    Copy<Extended> c;
#if CONSOLE_SOFT_EXTENDED
    const std::uint64_t significand = v->raw().significand();
    const std::uint16_t sign_exponent = v->raw().sign_exponent();
    for (int k = 0; k < 8; ++k) c.bytes[k] = static_cast<unsigned char>(significand >> (8 * k));
    c.bytes[8] = static_cast<unsigned char>(sign_exponent);
    c.bytes[9] = static_cast<unsigned char>(sign_exponent >> 8);
#else
    const detail::extended_raw raw = v->raw();
    __builtin_memcpy(c.bytes, &raw, sizeof c.bytes); // the x87 format, as memory holds it
#endif
    return c;
}

// The statement at line is about to run, with the local variables named in scope.
template <class... T>
[[gnu::noinline]] void step(int line, const char* names, Copy<T>... values)
{
    step(line);
    if (!keeping_locals()) return;
    keep_locals(names);
    (keep_local(scalar_of_variable(static_cast<const T*>(nullptr)), values.bytes,
                sizeof values.bytes),
     ...);
    locals_kept();
}

void watch(const Watched* list, std::size_t count);

} // namespace console::detail

#define CONSOLE_VARIABLE(name)                                                                     \
    ::console::detail::Watched                                                                     \
    {                                                                                              \
#name, &name, sizeof name,                                                                 \
            ::console::detail::scalar_of_variable(                                                 \
                static_cast <const std::remove_cvref_t <decltype(name)>*>(nullptr))                \
    }
#define CONSOLE_LOCAL(name) ::console::detail::copy_of(&name)
#define CONSOLE_STEP(line) ::console::detail::step(line)
#define CONSOLE_STEP_LOCALS(line, names, ...) ::console::detail::step(line, names, __VA_ARGS__)
// Registered before main runs, once the variables above it have their first values.
#define CONSOLE_WATCH(...)                                                                         \
    static const ::console::detail::Watched console_watched_[] = {__VA_ARGS__};                    \
    [[maybe_unused]] static const bool console_watching_ =                                         \
        (::console::detail::watch(console_watched_,                                                \
                                  sizeof console_watched_ / sizeof console_watched_[0]),           \
         true)
