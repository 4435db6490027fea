// The programs of the course, in the groups and order of programs/list.txt, each with what it
// does (the first line of its main.cpp), compiled into whatever links the library course-list:
// cmake/programs.cmake writes the tables (programs/list.cpp in the build tree). The launcher's
// menu and the tests read them.
#pragma once

namespace course {

struct Program {
    const char* name;
    const char* summary; // the first line of its main.cpp without "// NAME: " and the stop
    int group;           // an index into groups
};

extern const char* const groups[];
extern const int group_count;
extern const Program programs[];
extern const int program_count;

} // namespace course
