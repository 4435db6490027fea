// The console library's hot paths, each beside the C library doing the same work, so that one
// run prints both: printing "%d", "%5d" and "%f", reading "%d" and "%f" from a large input held
// in memory, and storing into a Real with its fault check. Each benchmark is one of four
// shapes (over a table of values, printing, reading with the library, parsing with the C
// library), given what it does to one value.
#include <benchmark/benchmark.h>

#include <console>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "random.hpp"
#include "streams.hpp"

using namespace console;

namespace {

constexpr std::size_t table_size = 1024; // a power of two

test_support::Random generator{12345};

// Integers over the whole range, most of them short as typed numbers are.
const std::vector<int>& integers()
{
    static std::vector<int> v = [] {
        std::vector<int> t(table_size);
        for (int& x : t) {
            int digits = generator.between(1, 5);
            int limit = 1;
            for (int d = 0; d < digits; ++d) limit *= 10;
            x = static_cast<int>(
                generator.below(static_cast<unsigned>(limit < 32768 ? limit : 32768)));
            if (generator.below(3) == 0) x = -x;
        }
        return t;
    }();
    return v;
}

// Reals of the sizes the dialogues print: distances, areas, small fractions.
const std::vector<float>& reals()
{
    static std::vector<float> v = [] {
        std::vector<float> t(table_size);
        for (float& x : t) {
            float magnitude = static_cast<float>(generator.below(1000000)) / 100.0f;
            if (generator.below(8) == 0) magnitude /= 10000.0f;
            x = generator.below(4) == 0 ? -magnitude : magnitude;
        }
        return t;
    }();
    return v;
}

// Extended results to store into a Real: quotients of those reals.
const std::vector<long double>& extended_values()
{
    static std::vector<long double> v = [] {
        std::vector<long double> t(table_size);
        const auto& r = reals();
        for (std::size_t k = 0; k < table_size; ++k) t[k] = static_cast<long double>(r[k]) / 3.0L;
        return t;
    }();
    return v;
}

// The library's output goes to /dev/null; so does the C library's FILE.
int null_fd()
{
    static int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    return fd;
}
FILE* null_file()
{
    static FILE* f = fopen("/dev/null", "w");
    return f;
}

// ---- the shapes

// BODY(I) for I = 0, 1, 2, ... over the tables' indices, once per iteration.
template <class Body>
void over_tables(benchmark::State& st, Body body)
{
    std::size_t i = 0;
    for (auto _ : st) body(i++ & (table_size - 1));
    st.SetItemsProcessed(st.iterations());
}

// The same with both libraries' output going to /dev/null, flushed at the end.
template <class Body>
void printing(benchmark::State& st, Body body)
{
    detail::use_descriptors(-1, null_fd(), 2);
    over_tables(st, body);
    detail::flush_all();
    std::fflush(null_file());
}

// A million numbers, one per line or several to a line, in a memory file.
struct Input {
    std::string text;
    int fd = -1;
};

constexpr int numbers_in_input = 1000000;

Input make_input(bool reals)
{
    Input in;
    const auto& iv = integers();
    for (int k = 0; k < numbers_in_input; ++k) {
        int x = iv[static_cast<std::size_t>(k) & (table_size - 1)];
        in.text += std::to_string(x);
        if (reals) {
            in.text += '.';
            in.text += std::to_string(generator.below(100));
        }
        in.text += k % 4 == 3 ? '\n' : ' ';
    }
    in.fd = memfd_create(reals ? "reals" : "integers", MFD_CLOEXEC);
    ssize_t size = static_cast<ssize_t>(in.text.size());
    if (in.fd < 0 || write(in.fd, in.text.data(), in.text.size()) != size) {
        std::perror("memfd");
        std::exit(1);
    }
    return in;
}

const Input& integer_input()
{
    static Input in = make_input(false);
    return in;
}
const Input& real_input()
{
    static Input in = make_input(true);
    return in;
}

// READ(V) reads the next number of the input into V (a copy of the one given), and false at
// its end, where the input starts again, outside the time. console_read reads with the
// library, from the memory file's start; c_read with the C library's FILE on it.
template <class V, class Read>
void console_read(benchmark::State& st, const Input& (*input)(), V v, Read read)
{
    const Input& in = input();
    auto from_start = [&] {
        lseek(in.fd, 0, SEEK_SET);
        detail::use_descriptors(in.fd, null_fd(), 2);
    };
    from_start();
    for (auto _ : st) {
        if (!read(v)) {
            st.PauseTiming();
            from_start();
            st.ResumeTiming();
        }
        benchmark::DoNotOptimize(v);
    }
    st.SetItemsProcessed(st.iterations());
}

template <class V, class Read>
void c_read(benchmark::State& st, const Input& (*input)(), V v, Read read)
{
    int fd = dup(input().fd);
    lseek(fd, 0, SEEK_SET);
    FILE* f = fdopen(fd, "r");
    for (auto _ : st) {
        if (!read(f, v)) {
            st.PauseTiming();
            std::rewind(f);
            st.ResumeTiming();
        }
        benchmark::DoNotOptimize(v);
    }
    std::fclose(f);
    st.SetItemsProcessed(st.iterations());
}

// PARSE(P, &END) converts the number at P, as strtol and strtof do, straight from the text.
template <class Parse>
void c_parse(benchmark::State& st, const Input& (*input)(), Parse parse)
{
    const std::string& text = input().text;
    const char* p = text.c_str();
    for (auto _ : st) {
        char* end;
        auto v = parse(p, &end);
        p = end == p ? text.c_str() : end;
        benchmark::DoNotOptimize(v);
    }
    st.SetItemsProcessed(st.iterations());
}

// ---- printing

BENCHMARK_CAPTURE(printing, console_print_d,
                  [](std::size_t i) { print("%d\n", Integer(integers()[i])); });
BENCHMARK_CAPTURE(printing, c_fprintf_d,
                  [](std::size_t i) { std::fprintf(null_file(), "%d\n", integers()[i]); });
BENCHMARK_CAPTURE(over_tables, c_snprintf_d, [](std::size_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d\n", integers()[i]);
    benchmark::DoNotOptimize(buf);
});

BENCHMARK_CAPTURE(printing, console_print_5d,
                  [](std::size_t i) { print("%5d", Integer(integers()[i])); });
BENCHMARK_CAPTURE(printing, c_fprintf_5d,
                  [](std::size_t i) { std::fprintf(null_file(), "%5d", integers()[i]); });
BENCHMARK_CAPTURE(over_tables, c_snprintf_5d, [](std::size_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5d", integers()[i]);
    benchmark::DoNotOptimize(buf);
});

BENCHMARK_CAPTURE(printing, console_print_f,
                  [](std::size_t i) { print("%f\n", Real::from_float(reals()[i])); });
BENCHMARK_CAPTURE(printing, c_fprintf_f, [](std::size_t i) {
    std::fprintf(null_file(), "%f\n", static_cast<double>(reals()[i]));
});
BENCHMARK_CAPTURE(over_tables, c_snprintf_f, [](std::size_t i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f\n", static_cast<double>(reals()[i]));
    benchmark::DoNotOptimize(buf);
});

// ---- reading

BENCHMARK_CAPTURE(console_read, console_read_d, integer_input, Integer{},
                  [](Integer& v) { return scan("%d", v); });
BENCHMARK_CAPTURE(c_read, c_fscanf_d, integer_input, short{},
                  [](FILE* f, short& v) { return std::fscanf(f, "%hd", &v) == 1; });
BENCHMARK_CAPTURE(c_parse, c_strtol, integer_input,
                  [](const char* p, char** end) { return std::strtol(p, end, 10); });

BENCHMARK_CAPTURE(console_read, console_read_f, real_input, Real{},
                  [](Real& v) { return scan("%f", v); });
BENCHMARK_CAPTURE(c_read, c_fscanf_f, real_input, float{},
                  [](FILE* f, float& v) { return std::fscanf(f, "%f", &v) == 1; });
BENCHMARK_CAPTURE(c_parse, c_strtof, real_input,
                  [](const char* p, char** end) { return std::strtof(p, end); });

// ---- storing an extended result into a Real: rounded once, and a value beyond the single
// range is a fault; beside it the plain C conversion, which has no check.

BENCHMARK_CAPTURE(over_tables, console_real_store, [](std::size_t i) {
    Real r = Extended::from_raw(extended_values()[i]);
    benchmark::DoNotOptimize(r);
});
BENCHMARK_CAPTURE(over_tables, c_float_store, [](std::size_t i) {
    float r = static_cast<float>(extended_values()[i]);
    benchmark::DoNotOptimize(r);
});

// The distance of travel-distance, s = u*t + ((a*t)*t)/2.0, every operation checked, stored once.
BENCHMARK_CAPTURE(over_tables, console_real_expression, [](std::size_t i) {
    const auto& v = reals();
    Real u = Real::from_float(v[i]);
    Real t = Real::from_float(v[(i + 1) & (table_size - 1)]);
    Real a = Real::from_float(v[(i + 2) & (table_size - 1)]);
    Real s = u * t + ((a * t) * t) / 2.0;
    benchmark::DoNotOptimize(s);
});
BENCHMARK_CAPTURE(over_tables, c_long_double_expression, [](std::size_t i) {
    const auto& v = reals();
    float u = v[i];
    float t = v[(i + 1) & (table_size - 1)];
    float a = v[(i + 2) & (table_size - 1)];
    float s = static_cast<float>(static_cast<long double>(u) * t +
                                 ((static_cast<long double>(a) * t) * t) / 2.0L);
    benchmark::DoNotOptimize(s);
});

} // namespace

BENCHMARK_MAIN();
