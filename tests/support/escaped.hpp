// Text as a test shows it in a message.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

// The text on one line, as a C string literal would spell it without its quotes: \n, \t, \r,
// \\, \" and \xHH for any other byte outside printable ASCII.
std::string escaped(std::string_view text);

// A name as GoogleTest takes it in a test's name: its letters and digits, every run of other
// characters an underscore ("ring-queue" is ring_queue).
std::string test_name(std::string_view name);

} // namespace test_support
