// dialogue-input NAME: writes the prepared answers for the program NAME to the standard output.
#include <cstdio>
#include <string>

#include "dialogue_input.hpp"

int main(int argc, char** argv)
{
    std::string text;
    if (argc != 2 || !bench::input_for(argv[1], text)) {
        std::fprintf(stderr, "usage: dialogue-input fibonacci|ring-queue|travel-distance|"
                             "matrix-product|number-triangle|ode-solver\n");
        return 2;
    }
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
