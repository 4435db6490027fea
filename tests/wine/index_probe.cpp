// index-probe: reads an index and prints that element of an array of three, so that a test can
// reach the internal error that an index outside an array is.
#include <console>

using namespace console;

namespace console::detail {
extern const char program_name[] = "index-probe";
}

Array<Integer, 3> a;

int main()
{
    Integer i;
    print("index: ");
    read("%d", i);
    print("%d\n", a[i]);
}
