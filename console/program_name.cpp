// The name of a test or a tool in its own error messages. A program's build defines the
// program's name in a source of its own (programs/CMakeLists.txt); this definition stands alone
// in its file because the linker takes a file from the library only for a symbol that nothing
// before it defines, so that it is linked in only where no name was given.
#include "faults.hpp"

namespace console::detail {
extern const char program_name[] = "console";
}
