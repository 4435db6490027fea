// What the launcher knows of the build that made it (build.cpp in the build tree, written by
// launcher/CMakeLists.txt).
#pragma once

namespace launcher {

extern const char version[];
// Where the programs are, seen from the folder of the installed launcher.
extern const char programs_from_bin[];

} // namespace launcher
