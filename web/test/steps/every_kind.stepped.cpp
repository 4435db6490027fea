// Each kind of statement that web/tools/steps.mjs steps, in a program written as the course's
// are; every_kind.stepped.cpp is the copy with its steps, checked by hand.
#include <console>

namespace console_stepped { using namespace console;

Integer total = 0;

// The first argument is the statement's line in every_kind.cpp, here 9. The quoted names and the
// CONSOLE_LOCAL arguments list the same variables in the same order, so change both together.
Integer twice(Integer x) { CONSOLE_STEP_LOCALS(9, "x", CONSOLE_LOCAL(x)); return x * 2; }

int main()
{
    Integer n, i;
    // Each step comes before its statement, so k is missing from this list and first appears in
    // the next one, once it has been declared.
    CONSOLE_STEP_LOCALS(14, "n,i", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i)); Integer k = 3;
    CONSOLE_STEP_LOCALS(15, "n,i,k", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k)); char c = 'b';
    CONSOLE_STEP_LOCALS(16, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); if (k == 3) { CONSOLE_STEP_LOCALS(16, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); total = 1; }
    else { CONSOLE_STEP_LOCALS(17, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); if (k == 4) { CONSOLE_STEP_LOCALS(17, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); total = 2; }
    else { CONSOLE_STEP_LOCALS(18, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); total = 3; } }
    CONSOLE_STEP_LOCALS(19, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); if (k == 3)
        { CONSOLE_STEP_LOCALS(20, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); return 1; }
    while ((CONSOLE_STEP_LOCALS(21, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)), k > 0)) { CONSOLE_STEP_LOCALS(21, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); k = k - 1; }
    CONSOLE_STEP_LOCALS(22, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); for (i = 0; (CONSOLE_STEP_LOCALS(22, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)), i < 2); i = i + 1) {
        CONSOLE_STEP_LOCALS(23, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); Integer t = twice(i);
        // t is listed only here, because its scope ends with the loop body.
        CONSOLE_STEP_LOCALS(24, "n,i,k,c,t", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c), CONSOLE_LOCAL(t)); total = total + t;
    }
    CONSOLE_STEP_LOCALS(26, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); do {
        CONSOLE_STEP_LOCALS(27, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); n = n + 1;
    } while ((CONSOLE_STEP_LOCALS(28, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)), n < 2));
    CONSOLE_STEP_LOCALS(29, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); switch (c) {
    // The steps follow the label because switch jumps straight to it and would skip anything
    // placed before.
    case 'a': CONSOLE_STEP_LOCALS(30, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); total = total + 1; CONSOLE_STEP_LOCALS(30, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); break;
    case 'b':
    case 'c': CONSOLE_STEP_LOCALS(32, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); if (n == 2) { CONSOLE_STEP_LOCALS(32, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); total = 0; } CONSOLE_STEP_LOCALS(32, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); break;
    default:;
    }
    CONSOLE_STEP_LOCALS(35, "n,i,k,c", CONSOLE_LOCAL(n), CONSOLE_LOCAL(i), CONSOLE_LOCAL(k), CONSOLE_LOCAL(c)); print("%d\n", total);
// Inside a namespace main is an ordinary function, without the implicit return 0 of the global
// one, so the return must be written out.
return 0; }
CONSOLE_WATCH(CONSOLE_VARIABLE(total));
} // namespace console_stepped
// C linkage gives the entry point an unmangled name outside the namespace.
extern "C" int console_stepped_main() { return console_stepped::main(); }
