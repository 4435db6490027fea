// Output is written in blocks of 64 KiB, and a fault still drops exactly the unfinished line:
// whatever the place of the block's end in the text printed last (just before the unfinished
// line, inside it, between two pieces of it), the report keeps every finished line and nothing
// of the unfinished one. Text printed before a read is kept all the same.
#include <console>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "streams.hpp"

using namespace console;

namespace {

constexpr int block = 1 << 16;

struct Outcome {
    std::string out;
    int status = -1;
};

// Runs body in a child whose output goes to a pipe and whose input is `input`.
template <class Body>
Outcome run(Body body, const std::string& input = "")
{
    int in = memfd_create("input", 0);
    int out[2];
    if (in < 0 || pipe(out) != 0 ||
        write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size()) ||
        lseek(in, 0, SEEK_SET) != 0) {
        std::perror("setup");
        std::exit(2);
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        detail::use_descriptors(in, out[1], open("/dev/null", O_WRONLY));
        body();
        detail::flush_all();
        _exit(0);
    }
    close(out[1]);
    close(in);
    Outcome o;
    char buf[1 << 16];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        o.out.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int st;
    waitpid(pid, &st, 0);
    o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return o;
}

// Finished lines of exactly `size` bytes: "%5d\n" lines, the last one padded with x to fit.
std::string lines_of(int size)
{
    std::string text;
    char line[16];
    for (int k = 0; static_cast<int>(text.size()) + 6 <= size; ++k) {
        std::snprintf(line, sizeof line, "%5d\n", k % 10000);
        text += line;
    }
    int rest = size - static_cast<int>(text.size());
    if (rest > 0) text += std::string(static_cast<std::size_t>(rest - 1), 'x') + "\n";
    return text;
}

void print_lines(int size)
{
    int printed = 0;
    for (int k = 0; printed + 6 <= size; ++k, printed += 6) print("%5d\n", Integer(k % 10000));
    int rest = size - printed;
    if (rest > 0) {
        for (int k = 0; k < rest - 1; ++k) print("x");
        print("\n");
    }
}

[[noreturn]] void divide_by_zero()
{
    Integer zero = 0;
    Integer q = Integer(1) / zero;
    print("%d", q);
    std::abort();
}

int passed = 0, failed = 0;

void expect(const Outcome& got, const Outcome& want, const std::string& what)
{
    if (got.out == want.out && got.status == want.status) {
        ++passed;
        return;
    }
    ++failed;
    std::size_t at = 0;
    while (at < got.out.size() && at < want.out.size() && got.out[at] == want.out[at]) ++at;
    std::printf("FAILED: %s: status %d (want %d), %zu bytes (want %zu), first difference at %zu\n",
                what.c_str(), got.status, want.status, got.out.size(), want.out.size(), at);
}

} // namespace

int main()
{
    for (int blocks : {1, 3}) {
        for (int before = blocks * block - 12; before <= blocks * block + 2; ++before) {
            std::string lines = lines_of(before);
            std::string where = std::to_string(before) + " bytes of finished lines";

            // The unfinished line in one piece, then in three.
            expect(run([&] {
                       print_lines(before);
                       print("X=12.500000");
                       divide_by_zero();
                   }),
                   {lines, 3}, where + ", then one piece");
            expect(run([&] {
                       print_lines(before);
                       print("X=");
                       print("%d", Integer(12));
                       print(".500000 Y=");
                       divide_by_zero();
                   }),
                   {lines, 3}, where + ", then three pieces");

            // A prompt before a read is kept, the text after the read is not.
            expect(run(
                       [&] {
                           print_lines(before);
                           print("n:");
                           Integer n;
                           read("%d", n);
                           print("n is %d", n);
                           divide_by_zero();
                       },
                       "5\n"),
                   {lines + "n:", 3}, where + ", then a prompt and a read");

            // Without a fault everything arrives, in order.
            expect(run([&] {
                       print_lines(before);
                       print("end");
                   }),
                   {lines + "end", 0}, where + ", then the end");
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
