// The prepared answers that the benchmarks and the system-call test pipe through the programs:
// the same text every time, so that runs can be compared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "random.hpp"

namespace bench {

// The tests' generator, with a seed of its own, so that the inputs need no files.
struct Sequence {
    test_support::Random random{20240607};
    std::uint32_t next(std::uint32_t bound) { return random.below(bound); }
};

// fibonacci: the largest count.
inline std::string fibonacci_input() { return "32767\n"; }

// ring-queue: `operations` menu choices, inserts, deletes, displays and an unknown option now
// and then, so that the ring fills, empties and wraps; then 4 to leave. An insert into the full
// ring asks for no element, so none is typed then.
inline std::string ring_queue_input(int operations = 100000)
{
    Sequence random;
    std::string text;
    int held = 0;
    for (int k = 0; k < operations; ++k) {
        std::uint32_t pick = random.next(100);
        if (pick < 42) {
            text += "1\n";
            if (held < 9) {
                text += static_cast<char>('a' + random.next(26));
                text += '\n';
                ++held;
            }
        } else if (pick < 80) {
            text += "2\n";
            if (held > 0) --held;
        } else if (pick < 97) {
            text += "3\n";
        } else {
            text += "7\n";
        }
    }
    text += "4\n";
    return text;
}

// A decimal with two fraction digits, below `whole`, as a user types it.
inline std::string decimal(Sequence& random, std::uint32_t whole, bool may_be_negative)
{
    std::string s;
    if (may_be_negative && random.next(4) == 0) s += '-';
    s += std::to_string(random.next(whole));
    s += '.';
    std::uint32_t cents = random.next(100);
    s += static_cast<char>('0' + cents / 10);
    s += static_cast<char>('0' + cents % 10);
    return s;
}

// travel-distance: `passes` passes of two instants, a velocity and an acceleration, each answered
// with 1 to go on, the last with 0.
inline std::string travel_distance_input(int passes = 20000)
{
    Sequence random;
    std::string text;
    for (int k = 0; k < passes; ++k) {
        text += decimal(random, 1000, false);
        text += ' ';
        text += decimal(random, 1000, false);
        text += '\n';
        text += decimal(random, 100, true);
        text += '\n';
        text += decimal(random, 20, true);
        text += '\n';
        text += k + 1 < passes ? "1\n" : "0\n";
    }
    return text;
}

// matrix-product: one A and one B, with products that wrap.
inline std::string matrix_product_input()
{
    return "1 2 3\n4 5 6\n7 8 300\n-12 250\n31000 4\n5 -6\n";
}

// ode-solver: 10^7 Runge-Kutta steps of 0.0001 from x = 0 to 1000, arithmetic-bound.
inline std::string ode_solver_input() { return "0 1 0.0001 1000\n"; }

// number-triangle reads nothing.
inline std::string number_triangle_input() { return ""; }

// The input for a program by its name; false when there is none.
inline bool input_for(std::string_view name, std::string& text)
{
    if (name == "fibonacci")
        text = fibonacci_input();
    else if (name == "ring-queue")
        text = ring_queue_input();
    else if (name == "travel-distance")
        text = travel_distance_input();
    else if (name == "matrix-product")
        text = matrix_product_input();
    else if (name == "number-triangle")
        text = number_triangle_input();
    else if (name == "ode-solver")
        text = ode_solver_input();
    else
        return false;
    return true;
}

} // namespace bench
