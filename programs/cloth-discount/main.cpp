// cloth-discount: the price of mill or handloom cloth after the discount for its amount band.
#include <console>

using namespace console;

int main()
{
    Integer amount, i;
    Real mp, hp, ha;

    print("\nEnter the amount,type(1. Mill Cloth 2.Handloom Cloth)\n");
    read("%d%d", amount, i);

    // Whole-unit discounts are Integer arithmetic: amount * rate wraps at 16 bits and the
    // division by 100 truncates. Only the 7.5 per cent rate is computed in reals.
    if (i == 1) {
        if (amount <= 100)
            mp = 0;
        else if (amount > 100 && amount <= 200)
            mp = amount * 5 / 100;
        else if (amount > 200 && amount <= 300)
            mp = amount * 7.5 / 100.0;
        else
            mp = amount * 10 / 100;
        ha = amount - mp;
        print("\nDiscounted price= %f\n", ha);
    } else if (i == 2) {
        if (amount <= 100)
            hp = amount * 5 / 100;
        else if (amount > 100 && amount <= 200)
            hp = amount * 7.5 / 100.0;
        else if (amount > 200 && amount <= 300)
            hp = amount * 10 / 100;
        else
            hp = amount * 15 / 100;
        ha = amount - hp;
        print("Discounted price = %f\n", ha);
    }
}
