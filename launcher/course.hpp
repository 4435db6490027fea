// The programs of the course, in the groups and order of programs/list.txt, each with what it
// does (the first line of its main.cpp). cmake/programs.cmake writes the tables (programs.cpp
// in the build tree); course.cpp has the rest.
#pragma once

namespace launcher {

struct Program {
    const char* name;
    const char* summary;
    int group; // an index into groups
};

extern const char* const groups[];
extern const int group_count;
extern const Program programs[];
extern const int program_count;

extern const char version[];
// Where the programs are, seen from the folder of the installed launcher.
extern const char programs_from_bin[];

} // namespace launcher
