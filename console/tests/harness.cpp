#include "harness.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "escaped.hpp"
#include "process.hpp"
#include "streams.hpp"

// The name the library gives this test binary in its own error messages.
namespace console::detail {
extern const char program_name[] = "console-test";
}

namespace console_test {

namespace {

// Runs body in a fork on the standard streams the runner gives it, as main would run: the
// output flushed when it returns.
Outcome run_in_child(const std::function<void()>& body, const test_support::Options& options,
                     const char* out_path = nullptr)
{
    test_support::Result r = test_support::run(test_support::Command::function([&] {
                                                   int out =
                                                       out_path ? open(out_path, O_WRONLY) : 1;
                                                   console::detail::use_descriptors(0, out, 2);
                                                   body();
                                                   console::detail::flush_all();
                                               }),
                                               options);
    return {r.out, r.err, r.status};
}

} // namespace

Outcome run(const std::function<void()>& body, const std::string& input)
{
    test_support::Options options;
    options.input = input;
    return run_in_child(body, options);
}

Outcome run_with_output(const std::function<void()>& body, const char* out_path)
{
    test_support::Options options;
    if (*out_path == '\0') {
        options.output = test_support::Output::closed;
        return run_in_child(body, options);
    }
    options.output = test_support::Output::closed;
    return run_in_child(body, options, out_path);
}

void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "{out \"" << test_support::escaped(o.out) << "\", err \"" << test_support::escaped(o.err)
        << "\", status " << o.status << "}";
}

std::string own_error(const std::string& message) { return "console-test: " + message + "\n"; }

} // namespace console_test
