// vehicle-sales: looks a vehicle up in the built-in sales table by name, period and year.
#include <console>

using namespace console;

struct car {
    Text<20> type;
    Integer mm; // month of the sale
    Integer yy; // year of the sale, two digits
    Real price;
};

int main()
{
    static constexpr Array<car, 4> s = {{
        {"maruti800", 2, 87, 75000.0},
        {"maruti-dx", 7, 87, 95000.0},
        {"gypsy", 4, 87, 110000.0},
        {"marutivan", 8, 88, 85000.0},
    }};
    Text<20> type;
    Integer sm, em, sy, i, f;

    f = 0;
    print("\nEnter the vehicle type(name)\n:");
    read("%s", type);
    print("\nEnter the period starting and ending\n:");
    read("%d%d", sm, em);
    print("\nEnter the year(87/88)\n");
    read("%d", sy);

    // Every row is tried: the period is closed at both ends, and a later year also qualifies.
    for (i = 0; i < 4; ++i) {
        if (strcmp(s[i].type, type) == 0 && s[i].mm >= sm && s[i].mm <= em && s[i].yy >= sy) {
            print("\n%s type vehicle is sold\n", type);
            print("\n %d month\n", s[i].mm);
            print("\n%d year of price is %f\n", s[i].yy, s[i].price);
            f = 1;
        }
    }
    if (f == 0) print("\nSpecified vehicle not found\n\n");
}
