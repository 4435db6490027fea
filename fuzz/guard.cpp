// Linked into the fuzzing builds of the programs, to turn the failures that a fuzzer cannot
// see by itself into crashes that it records: more output than the bound in FUZZ_OUTPUT_LIMIT
// (bytes on the standard output and error together), and an exit status other than those a
// program may end with (0, the fault reports' 1 and 3, its own error's 2). The library's
// writes and exits reach these through the linker's --wrap.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

extern "C" {

ssize_t __real_write(int fd, const void* p, size_t n);
[[noreturn]] void __real__exit(int status);

namespace {

size_t limit = 0;
size_t written = 0;

[[noreturn]] void finding(const char* what)
{
    __real_write(2, what, std::strlen(what));
    std::abort();
}

} // namespace

// The limit is read at the first write into plain statics, so that the guard needs nothing of
// the C++ run-time library.
ssize_t __wrap_write(int fd, const void* p, size_t n)
{
    if (limit == 0) {
        const char* text = std::getenv("FUZZ_OUTPUT_LIMIT");
        limit = text ? std::strtoull(text, nullptr, 10) : size_t{4} << 20;
    }
    if (fd == 1 || fd == 2) {
        written += n;
        if (written > limit) finding("fuzz guard: output beyond its bound\n");
    }
    return __real_write(fd, p, n);
}

[[noreturn]] void __wrap__exit(int status)
{
    if (status < 0 || status > 3) finding("fuzz guard: an exit status other than 0 to 3\n");
    __real__exit(status);
}

} // extern "C"
