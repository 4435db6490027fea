// A read of ten million characters takes time in proportion and no memory in proportion. A
// "%d" read of a ten-million-digit number keeps its low 16 bits, a "%s" read refuses a
// ten-million-character word as soon as it outgrows its buffer, a word of which only the first
// character counts is read to its end, and ten million blanks before a number are skipped as a
// few would be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "process.hpp"
#include "programs.hpp"

using namespace test_support;

namespace {

constexpr std::size_t ten_million = 10'000'000;

// Resident memory is bounded for the release build. The sanitizers' shadow memory makes their
// builds nearly as large as that from the start, and so does an emulator that runs the
// programs of a cross build (CONSOLE_TEST_EMULATOR), so there the bound is on the growth over
// a short input instead. (The figure includes this test's own resident memory, which the
// program inherits up to its start; the test keeps that small.)
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
constexpr double time_bound = 30;
#else
constexpr bool sanitized = false;
constexpr double time_bound = 5; // a read that went back over its input would take hours
#endif
constexpr long memory_bound_kib = 8L * 1024;
constexpr long memory_growth_kib = 2L * 1024;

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
    if (write(fd, p, n) != static_cast<ssize_t>(n))
        throw std::runtime_error("cannot write the input file");
}

int input_file(const Input& input)
{
    static char block[1 << 16];
    int fd = memfd_create("huge-input", 0);
    if (fd < 0) throw std::runtime_error("memfd_create failed");
    put(fd, input.before.data(), input.before.size());
    std::memset(block, input.repeated, sizeof block);
    for (std::size_t left = input.count; left > 0;) {
        std::size_t n = std::min(left, sizeof block);
        put(fd, block, n);
        left -= n;
    }
    put(fd, input.after.data(), input.after.size());
    lseek(fd, 0, SEEK_SET);
    return fd;
}

Result run(const std::string& program, const Input& input)
{
    int fd = input_file(input);
    Options options;
    options.input_fd = fd;
    options.time_limit = time_bound;
    Result r = run_program(program_path(program), options);
    close(fd);
    return r;
}

struct Huge {
    const char* name;
    const char* program;
    Input input;
    std::string out, err;
    int status;
};

const std::string reverse_prompt = "enter the number to be reversed";
const std::string sign_prompt = "Enter value of x\n:";
const std::string menu =
    "\n\n1.Insert an Element\n2.Delete an Element\n3.Display The elements\n4.Exit\n";

const Huge huge_inputs[] = {
    // 10^9999999 is a multiple of 2^16, so only the digits after the leading 1 count: 4321,
    // printed last digit first.
    {"reverse_digits_1_9999995_zeros_4321",
     "reverse-digits",
     {"1", '0', ten_million - 5, "4321\n"},
     reverse_prompt + "1234",
     "",
     0},
    // Ten million nines are 10^10000000 - 1, which is -1 in 16 bits; with a minus sign, 1.
    {"reverse_digits_ten_million_nines",
     "reverse-digits",
     {"", '9', ten_million, "\n"},
     reverse_prompt + "-1",
     "",
     0},
    {"reverse_digits_minus_ten_million_nines",
     "reverse-digits",
     {"-", '9', ten_million, "\n"},
     reverse_prompt + "1",
     "",
     0},
    {"signum_ten_million_blanks_before_minus_7",
     "signum",
     {"", ' ', ten_million, "-7\n"},
     sign_prompt + "Y=-1",
     "",
     0},
    {"signum_ten_million_line_ends_before_5",
     "signum",
     {"", '\n', ten_million, "5\n"},
     sign_prompt + "Y=1",
     "",
     0},
    {"case_swap_a_word_of_ten_million_letters",
     "case-swap",
     {"", 'x', ten_million, "\n"},
     "enter the strings",
     "case-swap: word longer than 99 characters\n",
     2},
    {"rpn_eval_an_expression_of_ten_million_letters",
     "rpn-eval",
     {"", 'a', ten_million, "\n"},
     "Enter the postfix expression\n:",
     "rpn-eval: word longer than 19 characters\n",
     2},
    // A queue element is the first character of its word; the rest is read and dropped.
    {"ring_queue_an_element_of_ten_million_letters",
     "ring-queue",
     {"1\n", 'q', ten_million, "\n3\n4\n"},
     menu + "\nEnter ur Choice\n:" + "\nEnter the Element\n" + menu + "\nEnter Ur Choice\n:" +
         "\n|\tq\t|" + menu + "\nEnter Ur Choice\n:" + "\n\nBYE BYE\n\n\n\n",
     "",
     0},
    // A "%f" read keeps only the digits that can matter: 1.000...0 with ten million zeros is 1.
    {"complex_calc_a_real_with_ten_million_decimals",
     "complex-calc",
     {"+\n1.", '0', ten_million, " 2 3 4\n"},
     "Enter an Operator symbol ( + , - , * , / )\n:"
     "\nEnter x,y & a,b values as in (x+iy) & (a+ib)\n:"
     "\nThe Sum is 4.000000 + i6.000000\n",
     "",
     0},
};

class HugeInput : public testing::TestWithParam<Huge> {};

TEST_P(HugeInput, IsReadInBoundedTimeAndMemory)
{
    const Huge& h = GetParam();
    Result r = run(h.program, h.input);
    ASSERT_EQ(r.how, "");
    EXPECT_EQ(r.out, h.out);
    EXPECT_EQ(r.err, h.err);
    EXPECT_EQ(r.status, h.status);
    if (sanitized || std::getenv("CONSOLE_TEST_EMULATOR")) {
        long short_kib = run(h.program, Input{"", ' ', 0, "1\n"}).peak_kib;
        EXPECT_LT(r.peak_kib, short_kib + memory_growth_kib)
            << "KiB at the peak, against " << short_kib << " KiB on a short input";
    } else {
        EXPECT_LT(r.peak_kib, memory_bound_kib) << "KiB at the peak";
    }
    RecordProperty("seconds", std::to_string(r.seconds));
    RecordProperty("peak_kib", static_cast<int>(r.peak_kib));
}

INSTANTIATE_TEST_SUITE_P(TenMillionCharacters, HugeInput, testing::ValuesIn(huge_inputs),
                         [](const testing::TestParamInfo<Huge>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
