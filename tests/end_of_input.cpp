// Every program must end by itself, soon and in one of its ways (status 0, a fault report with
// status 1 or 3, its own error with status 2), wherever its input stops. Each case of each
// program's transcript table is run again on its input cut at every line end (before and after
// the newline), one byte into each line and in the middle of each line.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cases.hpp"
#include "escaped.hpp"
#include "process.hpp"
#include "programs.hpp"
#include "text.hpp"

using namespace test_support;

namespace {

// A program that hangs never ends at all; one that ends takes a few milliseconds. The bound
// leaves room for the slower sanitizer builds on a busy machine, and for an emulator that runs
// the programs of a cross build (CONSOLE_TEST_EMULATOR).
#if defined(__SANITIZE_ADDRESS__)
constexpr double native_time_bound = 3.0;
#else
constexpr double native_time_bound = 1.0;
#endif
constexpr double emulated_time_bound = 10.0;

bool is_math_report(std::string_view line)
{
    static const char* const names[] = {"log: ", "pow: ", "exp: "};
    static const char* const kinds[] = {"DOMAIN", "SING", "OVERFLOW", "PLOSS"};
    for (const char* n : names) {
        for (const char* k : kinds) {
            if (line == std::string(n) + k + " error") return true;
        }
    }
    return false;
}

// What is wrong with the way the program ended, or "" when it ended in one of its ways.
std::string judge(const std::string& name, const Result& r)
{
    if (!r.how.empty()) return "the program was " + r.how;
    std::vector<std::string_view> err = lines_of(r.err);
    std::string_view last = err.empty() ? "" : err.back();
    bool earlier_ok = std::all_of(err.begin(), err.end() - (err.empty() ? 0 : 1), is_math_report);
    switch (r.status) {
    case 0:
        if (!std::all_of(err.begin(), err.end(), is_math_report)) return "status 0 with " + r.err;
        return "";
    case 1:
        if (!earlier_ok || (last != "Floating point error: Domain." &&
                            last != "Floating point error: Divide by 0." &&
                            last != "Floating point error: Overflow.")) {
            return "status 1 without a floating-point fault report: " + r.err;
        }
        return "";
    case 2:
        if (!earlier_ok || !last.starts_with(name + ": ") || last.size() <= name.size() + 2) {
            return "status 2 without the program's own error line: " + r.err;
        }
        return "";
    case 3:
        if (!earlier_ok || last != "Divide error\r") return "status 3 with " + r.err;
        return "";
    default: return "exit status " + std::to_string(r.status);
    }
}

// Where to cut an input of n bytes: never at n itself, which is the case as it stands.
std::vector<std::size_t> cuts(const std::string& input)
{
    std::set<std::size_t> at{0};
    std::size_t start = 0;
    for (std::string_view line : lines_of(input)) {
        std::size_t text = line.size();
        std::size_t end = start + text + (start + text < input.size() ? 1 : 0);
        at.insert(start + text); // the line without its newline
        at.insert(end);          // after the newline
        if (text >= 2) {
            at.insert(start + 1);
            at.insert(start + text / 2);
        }
        start = end;
    }
    at.erase(input.size());
    return {at.begin(), at.end()};
}

class EndOfInput : public testing::TestWithParam<std::string> {};

TEST_P(EndOfInput, EveryCutInputEndsTheProgramInOneOfItsWays)
{
    const std::string name = GetParam(), path = program_path(name);
    const std::vector<Case> cases = read_cases(table_path(name));
    struct Run {
        const Case* c;
        std::size_t cut;
    };
    std::vector<Run> runs;
    for (const Case& c : cases) {
        if (c.closed_input) continue;
        for (std::size_t cut : cuts(c.input)) runs.push_back({&c, cut});
    }
    ASSERT_FALSE(runs.empty()) << "no case with an input to cut";

    const double time_bound =
        std::getenv("CONSOLE_TEST_EMULATOR") ? emulated_time_bound : native_time_bound;
    std::atomic<std::size_t> next{0};
    std::mutex report;
    auto work = [&] {
        for (std::size_t k; (k = next++) < runs.size();) {
            const Run& run = runs[k];
            Options options;
            options.input = run.c->input.substr(0, run.cut);
            options.time_limit = time_bound;
            std::string wrong = judge(name, run_program(path, options));
            if (wrong.empty()) continue;
            std::lock_guard<std::mutex> lock(report);
            ADD_FAILURE() << "case \"" << run.c->name << "\" (line " << run.c->line
                          << "), input cut at byte " << run.cut << ": " << wrong
                          << "\n  input: " << escaped(options.input);
        }
    };
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < workers; ++k) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    RecordProperty("cut_inputs", static_cast<int>(runs.size()));
}

INSTANTIATE_TEST_SUITE_P(Programs, EndOfInput, testing::ValuesIn(programs()),
                         [](const testing::TestParamInfo<std::string>& p) {
                             return test_name(p.param);
                         });

} // namespace
