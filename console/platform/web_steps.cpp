// The trace of a stepping run (steps.hpp): the line of each statement run, in order, kept for
// whoever runs the module to read (the node launcher at the exit; the page as the run goes).
// The trace keeps the first steps_kept steps and counts the rest: a run is the same for the
// same input, so the steps after those can be had again by running it again.
#include <cstdint>

#include "steps.hpp"

namespace {

constexpr std::uint32_t steps_kept = 1u << 20;
std::uint16_t trace[steps_kept];
std::uint32_t steps_run = 0;

} // namespace

namespace console::detail {

void step(int line)
{
    if (steps_run < steps_kept) trace[steps_run] = static_cast<std::uint16_t>(line);
    ++steps_run;
}

} // namespace console::detail

// For the module's host: where the trace is, and how many steps the run has made so far.
extern "C" {
__attribute__((used)) const std::uint16_t* console_steps_trace() { return trace; }
__attribute__((used)) std::uint32_t console_steps_run() { return steps_run; }
__attribute__((used)) std::uint32_t console_steps_kept() { return steps_kept; }
}
