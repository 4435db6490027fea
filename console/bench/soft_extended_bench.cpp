// The software extended type against the hardware's long double: + * / and the store to a
// single, each over a small table of operands so that nothing folds away.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "soft_extended.hpp"

using console::detail::SoftExtended;

namespace {

// A power of two, so the index wrap in run is a cheap mask, not a division inside the timed loop.
constexpr std::size_t n = 256;

template <class T>
struct Operands {
    T a[n], b[n];
    Operands()
    {
        double x = 0.7134, y = 1.3171;
        for (std::size_t i = 0; i < n; ++i) {
            // Stays chaotic but bounded: from anywhere in 0 to 4 the next x is at most 3.9 + 0.01,
            // so it remains positive.
            x = x * 3.9 * (1 - x / 4) + 0.01;
            // Grows by over 0.37 a step from 1.3171, so no divisor is zero.
            y = y * 1.0001 + 0.37;
            a[i] = T(x * 1e3);
            b[i] = T(y);
        }
    }
};

template <class T, class Op>
void run(benchmark::State& state, Op op)
{
    // Built once per instantiation, before the timed loop starts.
    static const Operands<T> v;
    std::size_t i = 0;
    for (auto _ : state) {
        auto r = op(v.a[i], v.b[i]);
        // Keeps the otherwise unused result from being optimized away.
        benchmark::DoNotOptimize(r);
        i = (i + 1) % n;
    }
}

template <class T> void add(benchmark::State& s) { run<T>(s, [](T a, T b) { return a + b; }); }
template <class T> void multiply(benchmark::State& s) { run<T>(s, [](T a, T b) { return a * b; }); }
template <class T> void divide(benchmark::State& s) { run<T>(s, [](T a, T b) { return a / b; }); }
// Times the division and the narrowing together; store_only leaves the division out.
template <class T> void store(benchmark::State& s) { run<T>(s, [](T a, T b) { return static_cast<float>(a / b); }); }
template <class T> void store_only(benchmark::State& s) { run<T>(s, [](T a, T) { return static_cast<float>(a); }); }

} // namespace

// Hardware first, then software, so each pair reports on adjacent rows.
BENCHMARK(add<long double>);
BENCHMARK(add<SoftExtended>);
BENCHMARK(multiply<long double>);
BENCHMARK(multiply<SoftExtended>);
BENCHMARK(divide<long double>);
BENCHMARK(divide<SoftExtended>);
BENCHMARK(store_only<long double>);
BENCHMARK(store_only<SoftExtended>);
BENCHMARK(store<long double>);
BENCHMARK(store<SoftExtended>);
