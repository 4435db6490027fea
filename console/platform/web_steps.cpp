// The trace of a stepping run (steps.hpp), kept for whoever runs the module to read (the node
// launcher at the exit; the page as the run goes):
//   - the line of each statement run, in order;
//   - the changes of the watched variables: the value of each as the run starts, then, at
//     each step, the bytes of each that have changed since the step before (the statement
//     before it changed them), each change as its step (counted from 1, 0 for the start), the
//     variable's place in the list, the offset and the number of its bytes that changed, and
//     those bytes;
//   - where the standard output stands at each step (the bytes printed so far), as a change
//     of its own where it has moved;
//   - the local variables in scope at one step, when asked for.
// The trace keeps a window of steps_kept steps, from the start or from a step asked for
// (console_steps_window), and the changes in it up to changes_kept bytes, and counts the steps
// outside it: a run is the same for the same input, so what was not kept can be had again by
// running it again with another window.
#include <cstdint>
#include <cstring>

#include "steps.hpp"
#include "streams.hpp"

namespace console::detail {
extern std::size_t output_written; // platform/web.cpp
}

namespace {

constexpr std::uint32_t steps_kept = 1u << 20;
std::uint16_t trace[steps_kept];
std::uint32_t steps_run = 0;
std::uint32_t first_kept = 1; // the first step of the window that the trace keeps

constexpr std::size_t changes_kept = std::size_t{1} << 22;
unsigned char changes[changes_kept];
std::size_t changes_size = 0;
std::uint32_t changes_until = 0xffffffff; // the first step whose changes were not all kept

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
// output), the offset of its bytes that changed, and those bytes. Once one does not fit, no
// change is kept from that step on.
void record(std::uint32_t n, std::uint16_t index, std::size_t offset, const void* bytes,
            std::size_t size)
{
    if (changes_until != 0xffffffff) return;
    if (changes_size + 10 + size > changes_kept) {
        changes_until = n;
        return;
    }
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
    if (steps_run < first_kept || steps_run - first_kept >= steps_kept) return;
    trace[steps_run - first_kept] = static_cast<std::uint16_t>(line);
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

void step(int line, std::initializer_list<Watched> locals)
{
    step(line);
    if (steps_run != snapshot_step) return;
    // The locals at the step asked for: each as its name's address, its size and its bytes.
    for (const Watched& v : locals) {
        if (snapshot_size + 6 + v.size > snapshot_kept) break;
        auto name = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(v.name));
        auto size = static_cast<std::uint16_t>(v.size);
        std::memcpy(snapshot + snapshot_size, &name, 4);
        std::memcpy(snapshot + snapshot_size + 4, &size, 2);
        std::memcpy(snapshot + snapshot_size + 6, v.address, v.size);
        snapshot_size += 6 + v.size;
    }
}

void watch(const Watched* list, std::size_t count)
{
    // As many as the copies hold, in their order.
    std::size_t total = 0, k = 0;
    while (k < count && total + list[k].size <= copies_size) total += list[k++].size;
    watched = list;
    watched_count = k;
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
__attribute__((used)) const unsigned char* console_steps_changes() { return changes; }
__attribute__((used)) std::size_t console_steps_changes_size() { return changes_size; }
__attribute__((used)) void console_steps_snapshot_at(std::uint32_t step) { snapshot_step = step; }
// Before the run starts: keep the steps from first on instead of those from the start (a run
// again with the same input, for steps past what one trace keeps).
__attribute__((used)) void console_steps_window(std::uint32_t first)
{
    first_kept = first < 1 ? 1 : first;
    if (first_kept > 1) changes_size = 0; // the values at the start are not in the window
}
__attribute__((used)) const unsigned char* console_steps_snapshot() { return snapshot; }
__attribute__((used)) std::size_t console_steps_snapshot_size() { return snapshot_size; }
}
