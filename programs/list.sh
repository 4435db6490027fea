# shellcheck shell=sh
# Sourced by the shell scripts that run before any build (./run, fuzz/run, bench/run), with the
# top of the source tree as the argument of the call: console_programs TOP prints the names of
# the programs, one a line, in the order of TOP/programs/list.txt, as cmake/programs.cmake,
# the list's one reader, reads them. The scripts that a build runs are given the names.
console_programs() {
    cmake -P "$1/cmake/programs.cmake"
}
