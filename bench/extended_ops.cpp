// The software extended type against the hardware's long double: + - * / and the store to a
// single. Two shapes for each operation: independent operations over a table of operands
// (throughput, the result written out each time), and a chain in which each result is the next
// operand (latency).
#include <benchmark/benchmark.h>

#include <cstddef>

#include "soft_extended.hpp"

using console::detail::SoftExtended;

namespace {

constexpr std::size_t n = 256;

// Operands of assorted magnitudes, and factors that alternate between y and 1/y with signs
// that alternate too, so that a chain of products, quotients or sums stays in range.
template <class T>
struct Operands {
    T a[n], b[n], near[n], factor[n], step[n];
    Operands()
    {
        double x = 0.7134, y = 1.3171;
        for (std::size_t i = 0; i < n; ++i) {
            x = x * 3.9 * (1 - x / 4) + 0.01;
            y = y * 1.0001 + 0.37;
            a[i] = T(x * 1e3);
            b[i] = T(y);
        }
        // Differences of like magnitudes, some of them cancelling most of their bits.
        for (std::size_t i = 0; i < n; ++i) near[i] = a[(i * 7 + 3) % n];
        for (std::size_t i = 0; i < n; i += 2) {
            factor[i] = b[i];
            factor[i + 1] = T(1.0) / b[i];
            step[i] = a[i];
            step[i + 1] = -a[i];
        }
    }
};

template <class T>
const Operands<T>& operands()
{
    static const Operands<T> v;
    return v;
}

template <class T, class Op>
void throughput(benchmark::State& state, const T (&second)[n], Op op)
{
    const Operands<T>& v = operands<T>();
    std::size_t i = 0;
    for (auto _ : state) {
        auto r = op(v.a[i], second[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) % n;
    }
}

template <class T, class Op>
void latency(benchmark::State& state, const T (&operand)[n], Op op)
{
    T r = operands<T>().a[0];
    std::size_t i = 0;
    for (auto _ : state) {
        r = op(r, operand[i]);
        i = (i + 1) % n;
    }
    benchmark::DoNotOptimize(r);
}

template <class T>
void add(benchmark::State& s)
{
    throughput<T>(s, operands<T>().b, [](T a, T b) { return a + b; });
}
template <class T>
void subtract(benchmark::State& s)
{
    throughput<T>(s, operands<T>().near, [](T a, T b) { return a - b; });
}
template <class T>
void multiply(benchmark::State& s)
{
    throughput<T>(s, operands<T>().b, [](T a, T b) { return a * b; });
}
template <class T>
void divide(benchmark::State& s)
{
    throughput<T>(s, operands<T>().b, [](T a, T b) { return a / b; });
}
template <class T>
void store(benchmark::State& s)
{
    throughput<T>(s, operands<T>().b, [](T a, T) { return static_cast<float>(a); });
}

template <class T>
void add_chain(benchmark::State& s)
{
    latency<T>(s, operands<T>().step, [](T a, T b) { return a + b; });
}
template <class T>
void subtract_chain(benchmark::State& s)
{
    latency<T>(s, operands<T>().step, [](T a, T b) { return a - b; });
}
template <class T>
void multiply_chain(benchmark::State& s)
{
    latency<T>(s, operands<T>().factor, [](T a, T b) { return a * b; });
}
template <class T>
void divide_chain(benchmark::State& s)
{
    latency<T>(s, operands<T>().factor, [](T a, T b) { return a / b; });
}

} // namespace

BENCHMARK(add<long double>);
BENCHMARK(add<SoftExtended>);
BENCHMARK(subtract<long double>);
BENCHMARK(subtract<SoftExtended>);
BENCHMARK(multiply<long double>);
BENCHMARK(multiply<SoftExtended>);
BENCHMARK(divide<long double>);
BENCHMARK(divide<SoftExtended>);
BENCHMARK(store<long double>);
BENCHMARK(store<SoftExtended>);
BENCHMARK(add_chain<long double>);
BENCHMARK(add_chain<SoftExtended>);
BENCHMARK(subtract_chain<long double>);
BENCHMARK(subtract_chain<SoftExtended>);
BENCHMARK(multiply_chain<long double>);
BENCHMARK(multiply_chain<SoftExtended>);
BENCHMARK(divide_chain<long double>);
BENCHMARK(divide_chain<SoftExtended>);
