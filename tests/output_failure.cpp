// output_failure [--no-sigpipe] BIN PROGRAMS NAME...: output that cannot be written is never
// taken for a finished dialogue. With its standard output on a full device, or closed, each
// program says "NAME: write error: REASON" on its standard error and ends with status 2; into a
// pipe that nobody reads it is ended by SIGPIPE, as programs are, or, with --no-sigpipe (for
// Windows, which has no such signal), it says "NAME: write error: Broken pipe" and ends with
// status 2. Each program runs on the first case of
// its transcript table that ends normally with some output, and on the one of those with the
// most output, which may fill the output buffer and fail in the middle of the dialogue.
#include <cstdio>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

#include "cases.hpp"
#include "run_program.hpp"

using namespace testing_support;

namespace {

int passed = 0, failed = 0;
bool no_sigpipe = false;

void check(bool ok, const std::string& what, const Result& r)
{
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    std::printf("FAIL %s: status %d%s%s, standard error: %s\n", what.c_str(), r.status,
                r.how.empty() ? "" : ", ", r.how.c_str(), r.err.c_str());
}

bool is_write_error(const std::string& name, const std::string& err)
{
    const std::string prefix = name + ": write error: ";
    return err.size() > prefix.size() + 1 && err.compare(0, prefix.size(), prefix) == 0 &&
           err.back() == '\n' && err.find('\n') == err.size() - 1;
}

void run_case(const std::string& name, const std::string& path, const Case& c)
{
    const std::string which = " (case \"" + c.name + "\")";
    Options options;
    options.time_limit = 10;
    Result normal = run_program(path.c_str(), c.input, options);
    check(normal.how.empty() && normal.status == 0 && normal.out == c.out,
          name + " on a pipe" + which, normal);

    options.output = Output::full_device;
    Result full = run_program(path.c_str(), c.input, options);
    check(full.how.empty() && full.status == 2 && is_write_error(name, full.err),
          name + " on /dev/full" + which, full);

    options.output = Output::closed;
    Result closed = run_program(path.c_str(), c.input, options);
    check(closed.how.empty() && closed.status == 2 && is_write_error(name, closed.err),
          name + " with standard output closed" + which, closed);

    options.output = Output::broken_pipe;
    Result broken = run_program(path.c_str(), c.input, options);
    if (no_sigpipe) {
        check(broken.how.empty() && broken.status == 2 &&
                  broken.err == name + ": write error: Broken pipe\n",
              name + " into a pipe nobody reads" + which, broken);
    } else {
        check(broken.signal == SIGPIPE && broken.err.empty(),
              name + " into a pipe nobody reads" + which, broken);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    if (argc > 1 && std::string(argv[1]) == "--no-sigpipe") {
        no_sigpipe = true;
        first = 2;
    }
    if (argc < first + 3) {
        std::fprintf(stderr, "usage: output_failure [--no-sigpipe] BIN PROGRAMS NAME...\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const std::string bin = argv[first], programs = argv[first + 1];
    for (int k = first + 2; k < argc; ++k) {
        const std::string name = argv[k], path = bin + "/" + name;
        const std::string table = programs + "/" + name + "/cases.txt";
        struct stat st;
        if (stat(table.c_str(), &st) != 0) continue; // a program still without its table
        std::vector<const Case*> chosen;
        std::vector<Case> cases = read_cases(table.c_str());
        for (const Case& c : cases) {
            if (c.status != 0 || !c.err.empty() || c.out.empty() || c.closed_input) continue;
            if (chosen.empty()) chosen.push_back(&c);
            if (chosen.size() == 1 && c.out.size() > chosen[0]->out.size()) chosen.push_back(&c);
            if (chosen.size() == 2 && c.out.size() > chosen[1]->out.size()) chosen[1] = &c;
        }
        if (chosen.empty()) {
            std::printf("FAIL %s: no case that ends normally with some output\n", name.c_str());
            ++failed;
            continue;
        }
        for (const Case* c : chosen) run_case(name, path, *c);

    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}
