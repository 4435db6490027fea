// reverse-digits: prints the decimal digits of a number in reverse order, last digit first.
#include <console>

using namespace console;

int main()
{
    Integer num, dig;

    print("enter the number to be reversed");
    read("%d", num);

    // Each digit is printed on its own, so trailing zeros come out first; for a negative
    // number every remainder is negative and each digit carries its own minus sign.
    while (num != 0) {
        dig = num % 10;
        print("%d", dig);
        num = num / 10;
    }
}
