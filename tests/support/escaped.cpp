/*
 * Turns text into a form that a test can print or be named with. Both functions go through their
 * input byte by byte, build a new string and share no state. The first keeps each byte readable,
 * while the second drops characters, so different names can give the same result.
 */
#include "escaped.hpp"

#include <cstdio>

namespace test_support {

std::string escaped(std::string_view text)
{
    std::string s;
    for (char c : text) {
        // Without this a negative char would print as \xffffffff and not as \xff.
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '\n': s += "\\n"; break;
        case '\t': s += "\\t"; break;
        case '\r': s += "\\r"; break;
        case '\\': s += "\\\\"; break;
        case '"': s += "\\\""; break;
        default:
            if (u < 32 || u >= 127) {
                char hexed[8];
                std::snprintf(hexed, sizeof hexed, "\\x%02x", u);
                s += hexed;
            } else {
                s += c;
            }
        }
    }
    return s;
}

std::string test_name(std::string_view name)
{
    std::string s;
    for (char c : name) {
        bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (word) {
            s += c;
        } else if (!s.empty() && s.back() != '_') {
            s += '_';
        }
    }
    while (!s.empty() && s.back() == '_') s.pop_back();
    return s;
}

} // namespace test_support
