// case-inputs NAME DIR: writes the standard input of each case of the program NAME's transcript
// table to DIR/NNN, one file per distinct input, for a fuzzer to start from. Prints how many.
#include <cstdio>
#include <set>
#include <string>

#include "cases.hpp"
#include "programs.hpp"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: case-inputs NAME DIR\n");
        return 2;
    }
    std::set<std::string> inputs;
    const std::string table = test_support::table_path(argv[1]);
    if (table.empty()) {
        std::fprintf(stderr, "case-inputs: there is no program %s\n", argv[1]);
        return 2;
    }
    try {
        for (const test_support::Case& c : test_support::read_cases(table)) {
            if (!c.closed_input) inputs.insert(c.input);
        }
    } catch (const test_support::TableError& e) {
        std::fprintf(stderr, "case-inputs: %s\n", e.what());
        return 2;
    }
    int n = 0;
    for (const std::string& input : inputs) {
        char path[4096];
        std::snprintf(path, sizeof path, "%s/%03d", argv[2], n);
        FILE* f = std::fopen(path, "wb");
        if (!f || std::fwrite(input.data(), 1, input.size(), f) != input.size() || std::fclose(f)) {
            std::perror(path);
            return 1;
        }
        ++n;
    }
    std::printf("%d\n", n);
    return 0;
}
