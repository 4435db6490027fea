// The differential test of the software extended type for targets without the x87 hardware
// (ARM64, WebAssembly): the same seeded operations as soft-extended-diff's, through SoftExtended
// alone, their outcomes reduced to a digest for each kind of operation and compared with the
// digests of the hardware's outcomes, kept in a file that soft-extended-diff checks on x86.
//
//   soft-extended-digest FILE
//
// FILE names the run (its operations and seed, on its first line that is not a comment). The
// status is 0 when every digest matches; otherwise the kinds of operation that differ are named.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "soft_extended_cases.hpp"

using namespace soft_extended_cases;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soft-extended-digest FILE\n");
        return 2;
    }
    std::string want = digest_file(argv[1]);
    long long operations = 0;
    std::uint64_t seed = 0;
    if (std::sscanf(want.c_str(), "operations %lld seed %" SCNu64, &operations, &seed) != 2) {
        std::fprintf(stderr, "soft-extended-digest: %s: no line \"operations N seed S\"\n",
                     argv[1]);
        return 2;
    }
    Random r{seed};
    Digests digests;
    for (long long i = 0; i < operations; ++i) {
        Case c = draw(r);
        digests.add(c.op, in_software(c.op, c.a, c.b, c.d, c.n));
    }
    std::string got = digest_text(operations, seed, digests);
    std::fputs(got.c_str(), stdout);
    if (got == want) {
        std::printf("every kind of operation gives the hardware's outcomes\n");
        return 0;
    }
    for (int k = 0; k < op_count; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "\n%s %016" PRIx64 " ", op_names[k], digests.hash[k]);
        if (want.find(name) == std::string::npos)
            std::printf("differs from the hardware: %s\n", op_names[k]);
    }
    return 1;
}
