// A program with statements that web/tools/steps.mjs cannot step yet (a lambda's body): the
// tool must stop and name the line, not leave them without steps.
#include <console>

using namespace console;

int main()
{
    auto greet = [] { print("Hello\n"); };
    greet();
}
