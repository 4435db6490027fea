// The steps of a run, in the build that goes through a program statement by statement: the copy
// of a program's main.cpp that web/tools/steps.mjs makes has CONSOLE_STEP(line) before each of
// its statements and, after its last line, CONSOLE_WATCH with the variables it declares at
// file scope; this header, included before it, makes each a part of the trace.
#pragma once

#include <cstddef>
#include <initializer_list>

namespace console::detail {

// A variable whose value the trace follows.
struct Watched {
    const char* name;
    const void* address;
    std::size_t size;
};

// The statement at line is about to run, with these local variables in scope.
void step(int line);
void step(int line, std::initializer_list<Watched> locals);

void watch(const Watched* list, std::size_t count);

} // namespace console::detail

#define CONSOLE_STEP(line) ::console::detail::step(line)
#define CONSOLE_STEP_LOCALS(line, ...) ::console::detail::step(line, {__VA_ARGS__})
// Registered before main runs, once the variables above it have their first values.
#define CONSOLE_WATCH(...)                                                                         \
    static const ::console::detail::Watched console_watched_[] = {__VA_ARGS__};                    \
    [[maybe_unused]] static const bool console_watching_ =                                         \
        (::console::detail::watch(console_watched_,                                                \
                                  sizeof console_watched_ / sizeof console_watched_[0]),           \
         true)
