// Each kind of statement that web/tools/steps.mjs steps, in a program written as the course's
// are; every_kind.stepped.cpp is the copy with its steps, checked by hand.
#include <console>

using namespace console;

Integer total = 0;

Integer twice(Integer x) { return x * 2; }

int main()
{
    Integer n, i;
    Integer k = 3;
    char c = 'b';
    if (k == 3) total = 1;
    else if (k == 4) total = 2;
    else total = 3;
    if (k == 3)
        return 1;
    while (k > 0) k = k - 1;
    for (i = 0; i < 2; i = i + 1) {
        Integer t = twice(i);
        total = total + t;
    }
    do {
        n = n + 1;
    } while (n < 2);
    switch (c) {
    case 'a': total = total + 1; break;
    case 'b':
    case 'c': if (n == 2) total = 0; break;
    default:;
    }
    print("%d\n", total);
}
