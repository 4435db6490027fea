// substring: prints n characters of a word, starting at character number m (counted from 1).
#include <console>

using namespace console;

int main()
{
    Text<30> a;
    Integer m, n, i;

    print("\nEnter the characters in the string\n:");
    read("%s", a);
    print("\nEnter values for m(char no.) & n(no.s of chars) to print\n");
    read("%d%d", m, n);

    // The bound is a 16-bit sum formed anew at each test, so a large m or n can wrap it (or
    // m - 1) below the start, and then nothing is printed. Of the positions visited, only those
    // inside the word are printed: the NUL and whatever lies beyond it, or before the first
    // character, never are. i stays below a bound of at most 32767, so it cannot wrap and the
    // loop always ends.
    i = m - 1;
    while (i < m + n - 1) {
        if (i >= 0 && i < strlen(a)) print("%c", a[i]);
        i = i + 1;
    }
}
