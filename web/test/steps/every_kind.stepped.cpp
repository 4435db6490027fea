// Each kind of statement that web/tools/steps.mjs steps, in a program written as the course's
// are; every_kind.stepped.cpp is the copy with its steps, checked by hand.
#include <console>

using namespace console;

Integer total = 0;

Integer twice(Integer x) { CONSOLE_STEP(9); return x * 2; }

int main()
{
    Integer n, i;
    CONSOLE_STEP(14); Integer k = 3;
    CONSOLE_STEP(15); char c = 'b';
    CONSOLE_STEP(16); if (k == 3) { CONSOLE_STEP(16); total = 1; }
    else { CONSOLE_STEP(17); if (k == 4) { CONSOLE_STEP(17); total = 2; }
    else { CONSOLE_STEP(18); total = 3; } }
    CONSOLE_STEP(19); if (k == 3)
        { CONSOLE_STEP(20); return 1; }
    while ((CONSOLE_STEP(21), k > 0)) { CONSOLE_STEP(21); k = k - 1; }
    CONSOLE_STEP(22); for (i = 0; (CONSOLE_STEP(22), i < 2); i = i + 1) {
        CONSOLE_STEP(23); total = total + twice(i);
    }
    CONSOLE_STEP(25); do {
        CONSOLE_STEP(26); n = n + 1;
    } while ((CONSOLE_STEP(27), n < 2));
    CONSOLE_STEP(28); switch (c) {
    case 'a': CONSOLE_STEP(29); total = total + 1; CONSOLE_STEP(29); break;
    case 'b':
    case 'c': CONSOLE_STEP(31); if (n == 2) { CONSOLE_STEP(31); total = 0; } CONSOLE_STEP(31); break;
    default:;
    }
    CONSOLE_STEP(34); print("%d\n", total);
}
CONSOLE_WATCH({"total", &total, sizeof total});
