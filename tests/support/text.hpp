// Files and lines, as the tests and the tools over them read them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// Appends the whole of the file at PATH to TEXT; false when it cannot be opened or read.
bool read_file(const std::string& path, std::string& text);

// The lines of TEXT, each without its newline; a last line without one is a line too, and an
// empty text has none.
std::vector<std::string_view> lines_of(std::string_view text);

} // namespace test_support
