// huge_input BIN: a read of ten million characters takes time in proportion and no memory
// in proportion. A "%d" read of a ten-million-digit number keeps its low 16 bits, a "%s" read
// refuses a ten-million-character word as soon as it outgrows its buffer, a word of which only
// the first character counts is read to its end, and ten million blanks before a number are
// skipped as a few would be.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "run_program.hpp"

using namespace testing_support;

namespace {

constexpr std::size_t ten_million = 10'000'000;

// Resident memory is bounded for the release build. The sanitizers' shadow memory makes their
// builds nearly as large as that from the start, and so does an emulator that runs the
// programs of a cross build (CONSOLE_TEST_EMULATOR), so there the bound is on the growth over a
// short input instead. (The figure includes this test's own resident memory, which the
// program inherits up to its start; the test keeps that small.)
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
constexpr double time_bound = 30;
#else
constexpr bool sanitized = false;
constexpr double time_bound = 5; // a read that went back over its input would take hours
#endif
constexpr long memory_bound_kib = 8 * 1024;
constexpr long memory_growth_kib = 2 * 1024;

int passed = 0, failed = 0;

// The input goes to the program from a memory file written in pieces, never held whole, so
// that this test's own memory stays small.
struct Input {
    std::string before;
    char repeated;
    std::size_t count;
    std::string after;
};

void put(int fd, const char* p, std::size_t n)
{
    if (write(fd, p, n) != static_cast<ssize_t>(n)) {
        std::perror("write");
        std::exit(2);
    }
}

int input_file(const Input& input)
{
    static char block[1 << 16];
    int fd = memfd_create("huge-input", 0);
    if (fd < 0) {
        std::perror("memfd_create");
        std::exit(2);
    }
    put(fd, input.before.data(), input.before.size());
    std::memset(block, input.repeated, sizeof block);
    for (std::size_t left = input.count; left > 0;) {
        std::size_t n = std::min(left, sizeof block);
        put(fd, block, n);
        left -= n;
    }
    put(fd, input.after.data(), input.after.size());
    return fd;
}

Result run(const std::string& program, const Input& input)
{
    int fd = input_file(input);
    lseek(fd, 0, SEEK_SET);
    Options options;
    options.input_fd = fd;
    options.time_limit = time_bound;
    Result r = run_program(program.c_str(), "", options);
    close(fd);
    return r;
}

void expect(const std::string& bin, const char* what, const char* program, const Input& input,
            const std::string& out, const std::string& err, int status)
{
    const std::string path = bin + "/" + program;
    Result r = run(path, input);
    bool ok = r.how.empty() && r.status == status && r.out == out && r.err == err;
    long short_kib = 0;
    const bool emulated = std::getenv("CONSOLE_TEST_EMULATOR") != nullptr;
    if (sanitized || emulated) {
        short_kib = run(path, Input{"", ' ', 0, "1\n"}).peak_kib;
        ok = ok && r.peak_kib < short_kib + memory_growth_kib;
    } else {
        ok = ok && r.peak_kib < memory_bound_kib;
    }
    std::printf("%s %s: %s, %.2f s, peak %ld KiB", ok ? "ok  " : "FAIL", program, what,
                r.seconds, r.peak_kib);
    if (sanitized || emulated) std::printf(" (%ld KiB on a short input)", short_kib);
    std::printf("\n");
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    if (!r.how.empty()) std::printf("  the program was %s\n", r.how.c_str());
    std::printf("  status %d (expected %d)\n", r.status, status);
    if (r.out != out) std::printf("  stdout: %.200s\n  expected: %s\n", r.out.c_str(), out.c_str());
    if (r.err != err) std::printf("  stderr: %.200s\n  expected: %s\n", r.err.c_str(), err.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: huge_input BIN\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const std::string bin = argv[1];
    const std::string reverse_prompt = "enter the number to be reversed";
    const std::string sign_prompt = "Enter value of x\n:";

    // 10^9999999 is a multiple of 2^16, so only the digits after the leading 1 count: 4321,
    // printed last digit first.
    expect(bin, "1, 9999995 zeros, 4321", "reverse-digits",
           Input{"1", '0', ten_million - 5, "4321\n"}, reverse_prompt + "1234", "", 0);
    // Ten million nines are 10^10000000 - 1, which is -1 in 16 bits; with a minus sign, 1.
    expect(bin, "ten million nines", "reverse-digits", Input{"", '9', ten_million, "\n"},
           reverse_prompt + "-1", "", 0);
    expect(bin, "minus ten million nines", "reverse-digits", Input{"-", '9', ten_million, "\n"},
           reverse_prompt + "1", "", 0);

    expect(bin, "ten million blanks before -7", "signum", Input{"", ' ', ten_million, "-7\n"},
           sign_prompt + "Y=-1", "", 0);
    expect(bin, "ten million line ends before 5", "signum", Input{"", '\n', ten_million, "5\n"},
           sign_prompt + "Y=1", "", 0);

    expect(bin, "a word of ten million letters", "case-swap", Input{"", 'x', ten_million, "\n"},
           "enter the strings", "case-swap: word longer than 99 characters\n", 2);
    expect(bin, "an expression of ten million letters", "rpn-eval",
           Input{"", 'a', ten_million, "\n"}, "Enter the postfix expression\n:",
           "rpn-eval: word longer than 19 characters\n", 2);

    // A queue element is the first character of its word; the rest is read and dropped.
    const std::string menu =
        "\n\n1.Insert an Element\n2.Delete an Element\n3.Display The elements\n4.Exit\n";
    expect(bin, "an element of ten million letters", "ring-queue",
           Input{"1\n", 'q', ten_million, "\n3\n4\n"},
           menu + "\nEnter ur Choice\n:" + "\nEnter the Element\n" + menu +
               "\nEnter Ur Choice\n:" + "\n|\tq\t|" + menu + "\nEnter Ur Choice\n:" +
               "\n\nBYE BYE\n\n\n\n",
           "", 0);

    // A "%f" read keeps only the digits that can matter: 1.000...0 with ten million zeros is 1.
    expect(bin, "a real with ten million decimals", "complex-calc",
           Input{"+\n1.", '0', ten_million, " 2 3 4\n"},
           "Enter an Operator symbol ( + , - , * , / )\n:"
           "\nEnter x,y & a,b values as in (x+iy) & (a+ib)\n:"
           "\nThe Sum is 4.000000 + i6.000000\n",
           "", 0);

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
