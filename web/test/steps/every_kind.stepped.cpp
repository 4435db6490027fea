// Each kind of statement that web/tools/steps.mjs steps, in a program written as the course's
// are; every_kind.stepped.cpp is the copy with its steps, checked by hand.
#include <console>

using namespace console;

Integer total = 0;

Integer twice(Integer x) { CONSOLE_STEP_LOCALS(9, {"x", &x, sizeof x}); return x * 2; }

int main()
{
    Integer n, i;
    CONSOLE_STEP_LOCALS(14, {"n", &n, sizeof n}, {"i", &i, sizeof i}); Integer k = 3;
    CONSOLE_STEP_LOCALS(15, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}); char c = 'b';
    CONSOLE_STEP_LOCALS(16, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); if (k == 3) { CONSOLE_STEP_LOCALS(16, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); total = 1; }
    else { CONSOLE_STEP_LOCALS(17, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); if (k == 4) { CONSOLE_STEP_LOCALS(17, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); total = 2; }
    else { CONSOLE_STEP_LOCALS(18, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); total = 3; } }
    CONSOLE_STEP_LOCALS(19, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); if (k == 3)
        { CONSOLE_STEP_LOCALS(20, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); return 1; }
    while ((CONSOLE_STEP_LOCALS(21, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}), k > 0)) { CONSOLE_STEP_LOCALS(21, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); k = k - 1; }
    CONSOLE_STEP_LOCALS(22, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); for (i = 0; (CONSOLE_STEP_LOCALS(22, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}), i < 2); i = i + 1) {
        CONSOLE_STEP_LOCALS(23, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); Integer t = twice(i);
        CONSOLE_STEP_LOCALS(24, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}, {"t", &t, sizeof t}); total = total + t;
    }
    CONSOLE_STEP_LOCALS(26, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); do {
        CONSOLE_STEP_LOCALS(27, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); n = n + 1;
    } while ((CONSOLE_STEP_LOCALS(28, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}), n < 2));
    CONSOLE_STEP_LOCALS(29, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); switch (c) {
    case 'a': CONSOLE_STEP_LOCALS(30, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); total = total + 1; CONSOLE_STEP_LOCALS(30, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); break;
    case 'b':
    case 'c': CONSOLE_STEP_LOCALS(32, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); if (n == 2) { CONSOLE_STEP_LOCALS(32, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); total = 0; } CONSOLE_STEP_LOCALS(32, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); break;
    default:;
    }
    CONSOLE_STEP_LOCALS(35, {"n", &n, sizeof n}, {"i", &i, sizeof i}, {"k", &k, sizeof k}, {"c", &c, sizeof c}); print("%d\n", total);
}
CONSOLE_WATCH({"total", &total, sizeof total});
