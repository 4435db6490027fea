// The course's programs as cmake/programs.cmake reads them from programs/list.txt and the first
// lines of their main.cpp, compiled in (course.cpp in the build tree): for the checks that hold
// the manual pages and the README to the list.
#pragma once

namespace test_support::course {

struct Program {
    const char* name;
    const char* summary; // the first line of its main.cpp without "// NAME: " and the stop
    int group;           // an index into groups
};

extern const char* const groups[];
extern const int group_count;
extern const Program programs[];
extern const int program_count;

} // namespace test_support::course
