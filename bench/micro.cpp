// The console library's hot paths, each beside the C library doing the same work, so that one
// run prints both: printing "%d", "%5d" and "%f", reading "%d" and "%f" from a large input held
// in memory, and storing into a Real with its fault check.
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

#include "streams.hpp"

using namespace console;

namespace {

constexpr std::size_t table_size = 1024; // a power of two

std::uint32_t state = 12345u;
std::uint32_t random_below(std::uint32_t bound)
{
    state = state * 1103515245u + 12345u;
    return (state >> 8) % bound;
}

// Integers over the whole range, most of them short as typed numbers are.
const std::vector<int>& integers()
{
    static std::vector<int> v = [] {
        std::vector<int> t(table_size);
        for (int& x : t) {
            int digits = static_cast<int>(random_below(5)) + 1;
            int limit = 1;
            for (int d = 0; d < digits; ++d) limit *= 10;
            std::uint32_t bound = static_cast<std::uint32_t>(limit < 32768 ? limit : 32768);
            x = static_cast<int>(random_below(bound));
            if (random_below(3) == 0) x = -x;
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
            float magnitude = static_cast<float>(random_below(1000000)) / 100.0f;
            if (random_below(8) == 0) magnitude /= 10000.0f;
            x = random_below(4) == 0 ? -magnitude : magnitude;
        }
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

void console_output_to_null() { detail::use_descriptors(-1, null_fd(), 2); }

// ---- printing

void console_print_d(benchmark::State& st)
{
    console_output_to_null();
    const auto& v = integers();
    std::size_t i = 0;
    for (auto _ : st) print("%d\n", Integer(v[i++ & (table_size - 1)]));
    detail::flush_all();
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(console_print_d);

void c_fprintf_d(benchmark::State& st)
{
    const auto& v = integers();
    std::size_t i = 0;
    for (auto _ : st) std::fprintf(null_file(), "%d\n", v[i++ & (table_size - 1)]);
    std::fflush(null_file());
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(c_fprintf_d);

void c_snprintf_d(benchmark::State& st)
{
    const auto& v = integers();
    std::size_t i = 0;
    char buf[32];
    for (auto _ : st) {
        std::snprintf(buf, sizeof buf, "%d\n", v[i++ & (table_size - 1)]);
        benchmark::DoNotOptimize(buf);
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(c_snprintf_d);

void console_print_5d(benchmark::State& st)
{
    console_output_to_null();
    const auto& v = integers();
    std::size_t i = 0;
    for (auto _ : st) print("%5d", Integer(v[i++ & (table_size - 1)]));
    detail::flush_all();
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(console_print_5d);

void c_fprintf_5d(benchmark::State& st)
{
    const auto& v = integers();
    std::size_t i = 0;
    for (auto _ : st) std::fprintf(null_file(), "%5d", v[i++ & (table_size - 1)]);
    std::fflush(null_file());
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(c_fprintf_5d);

void c_snprintf_5d(benchmark::State& st)
{
    const auto& v = integers();
    std::size_t i = 0;
    char buf[32];
    for (auto _ : st) {
        std::snprintf(buf, sizeof buf, "%5d", v[i++ & (table_size - 1)]);
        benchmark::DoNotOptimize(buf);
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(c_snprintf_5d);

void console_print_f(benchmark::State& st)
{
    console_output_to_null();
    const auto& v = reals();
    std::size_t i = 0;
    for (auto _ : st) print("%f\n", Real::from_float(v[i++ & (table_size - 1)]));
    detail::flush_all();
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(console_print_f);

void c_fprintf_f(benchmark::State& st)
{
    const auto& v = reals();
    std::size_t i = 0;
    for (auto _ : st) {
        std::fprintf(null_file(), "%f\n", static_cast<double>(v[i++ & (table_size - 1)]));
    }
    std::fflush(null_file());
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(c_fprintf_f);

void c_snprintf_f(benchmark::State& st)
{
    const auto& v = reals();
    std::size_t i = 0;
    char buf[64];
    for (auto _ : st) {
        std::snprintf(buf, sizeof buf, "%f\n", static_cast<double>(v[i++ & (table_size - 1)]));
        benchmark::DoNotOptimize(buf);
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(c_snprintf_f);

// ---- reading: a million numbers, one per line or several to a line, in a memory file

constexpr int numbers_in_input = 1000000;

struct Input {
    std::string text;
    int fd = -1;
};

Input make_input(bool reals)
{
    Input in;
    const auto& iv = integers();
    for (int k = 0; k < numbers_in_input; ++k) {
        int x = iv[static_cast<std::size_t>(k) & (table_size - 1)];
        in.text += std::to_string(x);
        if (reals) {
            in.text += '.';
            in.text += std::to_string(random_below(100));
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

// The library reads the memory file from its start again.
void console_input_from(const Input& in)
{
    lseek(in.fd, 0, SEEK_SET);
    detail::use_descriptors(in.fd, null_fd(), 2);
}

void console_read_d(benchmark::State& st)
{
    const Input& in = integer_input();
    console_input_from(in);
    Integer v;
    for (auto _ : st) {
        if (!scan("%d", v)) {
            st.PauseTiming();
            console_input_from(in);
            st.ResumeTiming();
        }
        benchmark::DoNotOptimize(v);
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(console_read_d);

// The same file through the C library's scanf machinery.
FILE* file_on(const Input& in)
{
    int fd = dup(in.fd);
    lseek(fd, 0, SEEK_SET);
    return fdopen(fd, "r");
}

void c_fscanf_d(benchmark::State& st)
{
    const Input& in = integer_input();
    FILE* f = file_on(in);
    short v = 0;
    for (auto _ : st) {
        if (std::fscanf(f, "%hd", &v) != 1) {
            st.PauseTiming();
            std::rewind(f);
            st.ResumeTiming();
        }
        benchmark::DoNotOptimize(v);
    }
    std::fclose(f);
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(c_fscanf_d);

void c_strtol(benchmark::State& st)
{
    const Input& in = integer_input();
    const char* p = in.text.c_str();
    for (auto _ : st) {
        char* end;
        long v = std::strtol(p, &end, 10);
        if (end == p) {
            p = in.text.c_str();
            continue;
        }
        p = end;
        benchmark::DoNotOptimize(v);
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(c_strtol);

void console_read_f(benchmark::State& st)
{
    const Input& in = real_input();
    console_input_from(in);
    Real v;
    for (auto _ : st) {
        if (!scan("%f", v)) {
            st.PauseTiming();
            console_input_from(in);
            st.ResumeTiming();
        }
        benchmark::DoNotOptimize(v);
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(console_read_f);

void c_fscanf_f(benchmark::State& st)
{
    const Input& in = real_input();
    FILE* f = file_on(in);
    float v = 0;
    for (auto _ : st) {
        if (std::fscanf(f, "%f", &v) != 1) {
            st.PauseTiming();
            std::rewind(f);
            st.ResumeTiming();
        }
        benchmark::DoNotOptimize(v);
    }
    std::fclose(f);
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(c_fscanf_f);

void c_strtof(benchmark::State& st)
{
    const Input& in = real_input();
    const char* p = in.text.c_str();
    for (auto _ : st) {
        char* end;
        float v = std::strtof(p, &end);
        if (end == p) {
            p = in.text.c_str();
            continue;
        }
        p = end;
        benchmark::DoNotOptimize(v);
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(c_strtof);

// ---- storing an extended result into a Real: rounded once, and a value beyond the single
// range is a fault; beside it the plain C conversion, which has no check.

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

void console_real_store(benchmark::State& st)
{
    const auto& v = extended_values();
    std::size_t i = 0;
    for (auto _ : st) {
        Real r = Extended::from_raw(v[i++ & (table_size - 1)]);
        benchmark::DoNotOptimize(r);
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(console_real_store);

void c_float_store(benchmark::State& st)
{
    const auto& v = extended_values();
    std::size_t i = 0;
    for (auto _ : st) {
        float r = static_cast<float>(v[i++ & (table_size - 1)]);
        benchmark::DoNotOptimize(r);
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(c_float_store);

// The distance of travel-distance, s = u*t + ((a*t)*t)/2.0, every operation checked, stored once.
void console_real_expression(benchmark::State& st)
{
    const auto& v = reals();
    std::size_t i = 0;
    for (auto _ : st) {
        Real u = Real::from_float(v[i & (table_size - 1)]);
        Real t = Real::from_float(v[(i + 1) & (table_size - 1)]);
        Real a = Real::from_float(v[(i + 2) & (table_size - 1)]);
        ++i;
        Real s = u * t + ((a * t) * t) / 2.0;
        benchmark::DoNotOptimize(s);
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(console_real_expression);

void c_long_double_expression(benchmark::State& st)
{
    const auto& v = reals();
    std::size_t i = 0;
    for (auto _ : st) {
        float u = v[i & (table_size - 1)];
        float t = v[(i + 1) & (table_size - 1)];
        float a = v[(i + 2) & (table_size - 1)];
        ++i;
        float s = static_cast<float>(static_cast<long double>(u) * t +
                                     ((static_cast<long double>(a) * t) * t) / 2.0L);
        benchmark::DoNotOptimize(s);
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(c_long_double_expression);

} // namespace

BENCHMARK_MAIN();
