// even-count: counts the even numbers from a starting number t to t+20, both ends included.
#include <console>

using namespace console;

int main()
{
    Integer count = 0;
    Integer i, t;

    print("Enter the no. from where u want to");
    print(" know even no.s(till next 20 no.s)\n:");
    read("%d", i);
    t = i;

    // t + 20 is a 16-bit sum formed anew at each test: for t of 32748 or more it wraps below t
    // and nothing is counted. For t = 32747 the end is 32767, which every Integer satisfies, so
    // the walk stops at the top of the range instead of wrapping round to -32768. An odd
    // negative number leaves the remainder -1 and is not counted.
    while (i <= t + 20) {
        if (i % 2 == 0) count = count + 1;
        if (i == 32767) break;
        i = i + 1;
    }

    print("The total no. of Even no. between %d and %d is %d\n\n", t, t + 20, count);
}
