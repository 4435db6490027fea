// case-swap: reads a word and prints it with capital and small letters swapped.
#include <console>

using namespace console;

int main()
{
    Text<100> a;
    Integer i;

    i = 0;
    print("enter the strings");
    read("%s", a);

    // Characters compare as signed codes, so codes 128 to 255 fall below 'A' and stay as
    // they are. The two tests exclude each other: a letter just made small is not turned back.
    while (a[i] != '\0') {
        Integer c = a[i];
        if (c >= 65 && c <= 90) {
            a[i] += 32;
        } else if (c >= 97 && c <= 122) {
            a[i] -= 32;
        }
        i = i + 1;
    }

    print("%s", a);
}
