// The trace of a stepping run (steps.hpp), kept for whoever runs the module to read (the page's
// worker as the run goes; the node launcher at the exit):
//   - the line of each statement run, in order;
//   - the changes of the watched variables: the value of each as the run starts, then, at
//     each step, the bytes of each that have changed since the step before (the statement
//     before it changed them), each change as its step (counted from 1, 0 for the start), the
//     variable's place in the list, the offset and the number of its bytes that changed, and
//     those bytes;
//   - where the standard output stands at each step (the bytes printed so far), as a change
//     of its own where it has moved;
//   - the local variables in scope at one step, when asked for.
// The trace keeps a window of at most steps_kept steps, from the start or from a step asked for
// (console_steps_window), and the changes in it up to changes_kept bytes. When the window is
// full the host is told (console_web_steps): it may take the window and open the next one at
// the step that did not fit, which then starts with every watched variable as it stands; if
// it does not, the steps after the window are only counted. A run is the same for the same
// input, so what was not kept can be had again by running it again with another window.
#include <cstdint>
#include <cstring>

#include "steps.hpp"
#include "streams.hpp"

namespace console::detail {
extern std::size_t output_written; // platform/web.cpp
}

// The host's: why is 0 for a window that is full, 1 for the step whose locals were asked for,
// just kept. A nonzero answer says that the host has opened a new window (console_steps_window).
extern "C" int console_web_steps(int why);

namespace {

constexpr std::uint32_t steps_kept = 1u << 20;
std::uint16_t trace[steps_kept];
std::uint32_t steps_run = 0;
std::uint32_t first_kept = 1; // the first step of the window that the trace keeps
std::uint32_t kept = 0;       // the steps in the window so far
bool window_full = false;     // no more steps fit in it

constexpr std::size_t changes_kept = std::size_t{1} << 22;
unsigned char changes[changes_kept];
std::size_t changes_size = 0;
// The most bytes that one step can add to the changes: every watched variable and the output.
std::size_t step_most = 14;

// The watched variables and a copy of each as the trace last saw it.
const console::detail::Watched* watched = nullptr;
std::size_t watched_count = 0;
constexpr std::size_t copies_size = std::size_t{1} << 16;
unsigned char copies[copies_size];

// The local variables, which change with every call, are not followed step by step: a run can
// be asked for those of one step (console_steps_snapshot_at, before it starts), and a run
// again with the same input gives those of any other.
std::uint32_t snapshot_step = 0;
constexpr std::size_t snapshot_kept = std::size_t{1} << 16;
unsigned char snapshot[snapshot_kept];
std::size_t snapshot_size = 0;

std::uint32_t output_at = 0; // where the standard output stood at the step before

void keep(const void* p, std::size_t n)
{
    std::memcpy(changes + changes_size, p, n);
    changes_size += n;
}

// One change of step n: the place of what changed (a watched variable's, or 0xffff for the
// output), the offset of its bytes that changed, and those bytes. It fits: a step is kept only
// when all that it can change does (step_most).
void record(std::uint32_t n, std::uint16_t index, std::size_t offset, const void* bytes,
            std::size_t size)
{
    auto at = static_cast<std::uint16_t>(offset), count = static_cast<std::uint16_t>(size);
    keep(&n, 4);
    keep(&index, 2);
    keep(&at, 2);
    keep(&count, 2);
    keep(bytes, size);
}

// A change of bytes [from, to) of variable k at step n, with its copy brought up to date.
void changed(std::uint32_t n, std::size_t k, std::size_t from, std::size_t to, unsigned char* copy)
{
    const auto* now = static_cast<const unsigned char*>(watched[k].address);
    std::memcpy(copy + from, now + from, to - from);
    record(n, static_cast<std::uint16_t>(k), from, now + from, to - from);
}

// The watched bytes that differ from their copies, as changes of step n.
void compare(std::uint32_t n)
{
    unsigned char* copy = copies;
    for (std::size_t k = 0; k < watched_count; ++k) {
        const auto* now = static_cast<const unsigned char*>(watched[k].address);
        std::size_t size = watched[k].size, from = 0;
        while (from < size && now[from] == copy[from]) ++from;
        if (from < size) {
            std::size_t to = size;
            while (now[to - 1] == copy[to - 1]) --to;
            changed(n, k, from, to, copy);
        }
        copy += size;
    }
}

} // namespace

namespace console::detail {

void step(int line)
{
    ++steps_run;
    // Outside the window, a step is only counted.
    if (steps_run < first_kept || window_full) return;
    if (kept == steps_kept || changes_size + step_most > changes_kept) {
        window_full = true;
        if (!console_web_steps(0) || steps_run != first_kept) return;
    }
    trace[kept++] = static_cast<std::uint16_t>(line);
    bool opens = steps_run == first_kept && first_kept > 1;
    if (opens) {
        // A window that opens late starts with every watched variable as it stands.
        unsigned char* copy = copies;
        for (std::size_t k = 0; k < watched_count; ++k) {
            changed(steps_run, k, 0, watched[k].size, copy);
            copy += watched[k].size;
        }
    } else {
        compare(steps_run);
    }
    // Where the standard output stands, its bytes written and those still in its buffer, as a
    // change of its own (place 0xffff, four bytes) when it has moved since the step before.
    auto at = static_cast<std::uint32_t>(output_written + out.len);
    if (at != output_at || opens) {
        output_at = at;
        record(steps_run, 0xffff, 0, &at, 4);
    }
}

bool keeping_locals() { return steps_run == snapshot_step && snapshot_size == 0; }

// The locals at the step asked for: the address of their names, then each one's scalar's
// address, its size and its bytes, as many as fit.
void keep_locals(const char* names)
{
    auto at = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(names));
    std::memcpy(snapshot, &at, 4);
    snapshot_size = 4;
}

void keep_local(const char* scalar, const void* bytes, std::size_t size)
{
    if (snapshot_size + 6 + size > snapshot_kept) return;
    auto at = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(scalar));
    auto count = static_cast<std::uint16_t>(size);
    std::memcpy(snapshot + snapshot_size, &at, 4);
    std::memcpy(snapshot + snapshot_size + 4, &count, 2);
    std::memcpy(snapshot + snapshot_size + 6, bytes, size);
    snapshot_size += 6 + size;
}

void locals_kept() { console_web_steps(1); }

void watch(const Watched* list, std::size_t count)
{
    // As many as the copies hold, in their order.
    std::size_t total = 0, k = 0;
    while (k < count && total + list[k].size <= copies_size) total += list[k++].size;
    watched = list;
    watched_count = k;
    step_most = total + 10 * watched_count + 14;
    unsigned char* copy = copies;
    for (k = 0; k < watched_count; ++k) {
        changed(0, k, 0, watched[k].size, copy);
        copy += watched[k].size;
    }
}

} // namespace console::detail

// For the module's host: where the trace is, and how much of it there is so far.
extern "C" {
__attribute__((used)) const std::uint16_t* console_steps_trace() { return trace; }
__attribute__((used)) std::uint32_t console_steps_run() { return steps_run; }
__attribute__((used)) std::uint32_t console_steps_first() { return first_kept; }
// The watched variables, in the order of their places in the changes.
__attribute__((used)) const console::detail::Watched* console_steps_watched() { return watched; }
__attribute__((used)) std::size_t console_steps_watched_count() { return watched_count; }
__attribute__((used)) std::uint32_t console_steps_kept() { return kept; }
__attribute__((used)) const unsigned char* console_steps_changes() { return changes; }
__attribute__((used)) std::size_t console_steps_changes_size() { return changes_size; }
__attribute__((used)) void console_steps_snapshot_at(std::uint32_t step) { snapshot_step = step; }
// Keep the steps from first on: before the run starts, instead of those from the start (a run
// again with the same input, for steps past what one trace keeps); during the run, when told
// that the window is full, from the step that did not fit, once the host has taken the window.
__attribute__((used)) void console_steps_window(std::uint32_t first)
{
    first_kept = first < 1 ? 1 : first;
    kept = 0;
    window_full = false;
    if (first_kept > 1) changes_size = 0; // the values at the start are not in the window
}
__attribute__((used)) const unsigned char* console_steps_snapshot() { return snapshot; }
__attribute__((used)) std::size_t console_steps_snapshot_size() { return snapshot_size; }
}
