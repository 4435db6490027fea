// A program that reads through a function pointer, which a module built to suspend only along
// direct calls cannot do: check-reads.mjs must refuse it.
#include <console>

using namespace console;

void ask()
{
    Integer n;
    read("%d", n);
    print("%d\n", n);
}

int main()
{
    void (*volatile step)() = ask;
    step();
}
