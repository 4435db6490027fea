// The course's programs as this build tree has them, for the tests that run them all.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// Their names, in the order of programs/list.txt.
const std::vector<std::string>& programs();

// The built program NAME.
std::string program_path(const std::string& name);

// Its transcript table, programs/NAME/cases.txt.
std::string table_path(const std::string& name);

} // namespace test_support
