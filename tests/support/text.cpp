// Files and lines; what they are is in text.hpp.
#include "text.hpp"

#include <cstdio>

namespace test_support {

// Reads a file's bytes unchanged, block by block, and cuts text into lines. Those lines are views
// into the caller's text, which must outlive them.
bool read_file(const std::string& path, std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return !failed;
}

std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(0, end));
        // Skips the newline too, so "a\n" leaves nothing and gives one line, not two.
        text.remove_prefix(end < text.size() ? end + 1 : end);
    }
    return lines;
}

} // namespace test_support
