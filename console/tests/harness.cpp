// The name the library gives the test binary in its own error messages.
namespace console::detail {
extern const char program_name[] = "console-test";
}
