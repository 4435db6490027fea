// Reads a transcript table; the format is described in cases.hpp.
#include "cases.hpp"

#include "text.hpp"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>

namespace test_support {

namespace {

// One line of the table without its newline. The number counts from 1 and serves the error
// messages; in lines made from a template it is the number of the line that uses the template.
struct Line {
    int number;
    std::string text;
};

// A checked template. The body keeps its placeholders and escapes unread and includes the status
// line; values are matched to parameters by position.
struct Template {
    std::string name;
    int line;
    std::vector<std::string> parameters;
    std::vector<Line> body;
};

bool starts(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// Looks at the first three characters only. Whether the rest makes a valid header is decided in
// parse_body.
bool is_header(std::string_view s)
{
    return starts(s, "===") || starts(s, "<<<") || starts(s, ">>>");
}

// A blank line or a comment: what may stand between cases.
bool is_spacer(std::string_view s) { return s.empty() || s[0] == '#'; }

bool is_word_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

// Splits at each bar and trims the parts. N bars give N + 1 parts, so the result is never empty:
// "250 | 231.25" gives two parts, and a blank text gives one empty part.
std::vector<std::string> split_bars(std::string_view s)
{
    std::vector<std::string> parts;
    for (;;) {
        std::size_t bar = s.find('|');
        parts.push_back(trimmed(s.substr(0, bar)));
        if (bar == std::string_view::npos) return parts;
        s.remove_prefix(bar + 1);
    }
}

// The value of a hexadecimal digit in either case, or -1 for any other character, which unescape
// relies on to reject a bad \x.
int hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses in one forward pass: read, read_case, body and read_template share the cursor pos_, while
// parse_body, instance and fill_template work on lines handed to them. Templates are stored as
// they are met, so one must stand above its first use. The first error throws and no cases are
// returned. A Reader is meant for one read, which moves the cases out.
class Reader {
public:
    Reader(const std::string& text, const std::string& path) : path_(path)
    {
        int number = 0;
        std::size_t start = 0;
        // A newline at the end of the text adds no empty line: "a\nb\n" gives two lines, and so
        // does "a\nb". Without a last newline, start becomes size + 1, which also ends the loop.
        while (start < text.size()) {
            std::size_t nl = text.find('\n', start);
            std::size_t end = nl == std::string::npos ? text.size() : nl;
            lines_.push_back({++number, text.substr(start, end - start)});
            start = end + 1;
        }
    }

    std::vector<Case> read()
    {
        while (pos_ < lines_.size()) {
            const Line& l = lines_[pos_];
            if (is_spacer(l.text)) {
                ++pos_;
            } else if (starts(l.text, "===")) {
                read_case();
            } else if (starts(l.text, "--- template")) {
                read_template();
            } else if (l.text == "@example") {
                fail(l.number, "@example must directly follow its case's === line");
            } else {
                fail(l.number, "text outside a case (a case ends with its >>> status line, or with "
                               "its --- line when it is made from a template)");
            }
        }
        return std::move(cases_);
    }

private:
    // Never returns, so the checks that call it need no else branch, and body can end in a call to
    // it without a return value.
    [[noreturn]] void fail(int line, const std::string& what) const
    {
        throw TableError(path_ + ":" + std::to_string(line) + ": " + what);
    }

    // Reads one case from its header on. The header, then @example, then the blocks or the
    // template line are taken in that fixed order, and the case is stored only after everything in
    // it, its unique name included, has been checked.
    void read_case()
    {
        const Line& header = lines_[pos_++];
        if (!starts(header.text, "=== ") || trimmed(header.text.substr(4)).empty()) {
            fail(header.number, "a case's header is \"=== NAME\"");
        }
        Case c;
        c.name = header.text.substr(4);
        c.line = header.number;
        const std::string what = "the case \"" + c.name + "\"";
        if (pos_ < lines_.size() && lines_[pos_].text == "@example") {
            if (example_line_ != 0) {
                fail(lines_[pos_].number, "a second @example (the first is at line " +
                                              std::to_string(example_line_) + ")");
            }
            example_line_ = lines_[pos_].number;
            c.example = true;
            ++pos_;
        }
        // A template definition here is not a use of one. It goes to body, which stops at it at
        // once and reports the case as empty.
        if (pos_ < lines_.size() && starts(lines_[pos_].text, "--- ") &&
            !starts(lines_[pos_].text, "--- template")) {
            fill_template(lines_[pos_++], c);
        } else {
            parse_body(body(what, header.number), c);
        }
        for (const Case& earlier : cases_) {
            if (earlier.name == c.name) {
                fail(c.line, "a second case named \"" + c.name + "\" (the first is at line " +
                                 std::to_string(earlier.line) + ")");
            }
        }
        cases_.push_back(std::move(c));
    }

    // The lines of a case's blocks, from the current line to its status line.
    std::vector<Line> body(const std::string& what, int header_line)
    {
        std::vector<Line> lines;
        bool has_header = false;
        while (pos_ < lines_.size()) {
            const Line& l = lines_[pos_];
            // The start of another case or template means the status line is missing. Stopping
            // here keeps the next case from being swallowed and leads to the errors below, as does
            // the end of the table.
            if (starts(l.text, "===") || starts(l.text, "--- template")) break;
            lines.push_back(l);
            ++pos_;
            has_header = has_header || is_header(l.text);
            // Only the prefix is compared, so a line such as ">>> status abc" ends the body here
            // and is rejected by parse_body.
            if (starts(l.text, ">>> status")) return lines;
        }
        if (!has_header) fail(header_line, what + " is empty");
        fail(header_line, what + " has no \">>> status N\" line");
    }

    // Decodes one line of a block. newline comes back false only when the line ends in a lone
    // backslash: ":3\" gives ":3" without a newline. In a line ending in two backslashes the pair
    // is read as one escape, so it gives a backslash and keeps its newline.
    std::string unescape(const std::string& text, bool& newline, int line) const
    {
        std::string s;
        newline = true;
        for (std::size_t k = 0; k < text.size(); ++k) {
            char c = text[k];
            if (c != '\\') {
                s += c;
                continue;
            }
            if (k + 1 == text.size()) {
                newline = false;
                break;
            }
            switch (char e = text[++k]) {
            case 't': s += '\t'; break;
            case 'r': s += '\r'; break;
            case 'n': s += '\n'; break;
            case '\\': s += '\\'; break;
            case 'x': {
                // k stands on the x here. For \x41 the digits are 4 and 1, giving 4 * 16 + 1 = 65,
                // the letter A. A digit beyond the end of the line counts as -1 and fails.
                int hi = k + 1 < text.size() ? hex(text[k + 1]) : -1;
                int lo = k + 2 < text.size() ? hex(text[k + 2]) : -1;
                if (hi < 0 || lo < 0) fail(line, "\\x needs two hexadecimal digits");
                s += static_cast<char>(hi * 16 + lo);
                k += 2;
                break;
            }
            default: fail(line, std::string("unknown escape \\") + e);
            }
        }
        return s;
    }

    // The blocks of a case, ending with its status line.
    void parse_body(const std::vector<Line>& body, Case& c) const
    {
        // The field of the case that text lines are added to. It is null before the first header
        // and after headers that take no text; there, only blank lines and comments are accepted.
        std::string* block = nullptr;
        std::set<std::string> seen;
        for (const Line& l : body) {
            if (!is_header(l.text)) {
                if (block) {
                    bool newline;
                    *block += unescape(l.text, newline, l.number);
                    if (newline) *block += '\n';
                } else if (!is_spacer(l.text)) {
                    fail(l.number, "text before the case's first block");
                }
                continue;
            }
            // The length test comes first because it guards the two index accesses and the search
            // from position 4 below.
            if (l.text.size() < 5 || l.text[3] != ' ' || l.text[4] == ' ') {
                fail(l.number, "a header is \"<<< WORD\" or \">>> WORD\", with one blank");
            }
            // "<<< stdin", "<<< stdin crlf" and "<<< stdin closed" are one block: a case has one
            // input.
            const std::string head = l.text.substr(0, l.text.find(' ', 4));
            // The set holds the header's first two words, so "<<< stdin crlf" after "<<< stdin" is
            // refused as a second "<<< stdin".
            if (!seen.insert(head).second) {
                fail(l.number, "a second \"" + head + "\" block in one case");
            }
            block = nullptr;
            if (l.text == "<<< stdin" || l.text == "<<< stdin crlf") {
                block = &c.input;
                c.crlf = l.text == "<<< stdin crlf";
            } else if (l.text == "<<< stdin closed") {
                c.closed_input = true;
            } else if (l.text == ">>> stdout") {
                block = &c.out;
            } else if (l.text == ">>> stderr") {
                block = &c.err;
            } else if (l.text == ">>> stdout+stderr") {
                // Creating the string at once makes an empty block differ from no block: the first
                // expects empty combined output, the second leaves combined unset.
                c.combined.emplace();
                block = &*c.combined;
            } else if (starts(l.text, ">>> status ")) {
                std::string n = l.text.substr(11);
                // The order matters: with one to three digits ensured, std::stoi can neither throw
                // nor overflow, and only the range is left to test. "007" is accepted as 7, while
                // 256 is refused.
                if (n.empty() || n.size() > 3 ||
                    n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) > 255) {
                    fail(l.number, "a status is a number from 0 to 255");
                }
                c.status = std::stoi(n);
            } else {
                fail(l.number, "unknown header \"" + l.text + "\"");
            }
        }
    }

    // The placeholders {WORD} of a line, in order.
    static std::vector<std::string> placeholders(const std::string& text)
    {
        std::vector<std::string> found;
        // The search goes on one character after each brace, so "{{a}}" still yields a. Braces
        // around nothing, or around anything but word characters, are ordinary text.
        for (std::size_t k = text.find('{'); k != std::string::npos; k = text.find('{', k + 1)) {
            std::size_t end = k + 1;
            while (end < text.size() && is_word_char(text[end])) ++end;
            if (end > k + 1 && end < text.size() && text[end] == '}') {
                found.push_back(text.substr(k + 1, end - k - 1));
            }
        }
        return found;
    }

    // Needs a value for each parameter, as it indexes values by the parameter's position; both
    // ways into instance ensure that.
    static std::string substituted(const std::string& text, const Template& t,
                                   const std::vector<std::string>& values)
    {
        std::string s = text;
        for (std::size_t k = 0; k < t.parameters.size(); ++k) {
            const std::string mark = "{" + t.parameters[k] + "}";
            // The search resumes after the inserted value, so a value that contains its own mark
            // is not replaced again without end.
            for (std::size_t at = s.find(mark); at != std::string::npos;
                 at = s.find(mark, at + values[k].size())) {
                s.replace(at, mark.size(), values[k]);
            }
        }
        return s;
    }

    // Reads and checks a definition completely before storing it, so mistakes in it are reported
    // at the template, even if no case uses it.
    void read_template()
    {
        const Line& header = lines_[pos_++];
        Template t;
        t.line = header.number;
        std::size_t colon = header.text.find(':');
        if (!starts(header.text, "--- template ") || colon == std::string::npos) {
            fail(header.number, "a template's header is \"--- template NAME: PARAMETER | ...\"");
        }
        // 13 is the length of "--- template ". In "--- template price: amount" the colon is at 18,
        // so five characters are taken: "price".
        t.name = trimmed(std::string_view(header.text).substr(13, colon - 13));
        if (t.name.empty() || t.name.find_first_of(" \t|") != std::string::npos) {
            fail(header.number, "a template's name is one word");
        }
        for (const Template& other : templates_) {
            if (other.name == t.name) {
                fail(header.number, "a second template named \"" + t.name +
                                        "\" (the first is at line " + std::to_string(other.line) +
                                        ")");
            }
        }
        t.parameters = split_bars(std::string_view(header.text).substr(colon + 1));
        std::set<std::string> names;
        for (const std::string& p : t.parameters) {
            if (p.empty() || !std::all_of(p.begin(), p.end(), is_word_char)) {
                fail(header.number, "a template's parameters are words separated by \"|\"");
            }
            if (!names.insert(p).second)
                fail(header.number, "the parameter " + p + " is named twice");
        }
        t.body = body("the template \"" + t.name + "\"", header.number);
        // Checks both directions: each placeholder in the body must name a parameter, and each
        // parameter must occur in the body at least once.
        std::set<std::string> used;
        for (const Line& l : t.body) {
            for (const std::string& p : placeholders(l.text)) {
                if (!names.count(p))
                    fail(l.number, "{" + p + "} is not a parameter of the template");
                used.insert(p);
            }
        }
        for (const std::string& p : t.parameters) {
            if (!used.count(p)) fail(header.number, "the template never uses its parameter " + p);
        }
        // Its blocks must make a case whatever the values are.
        Case probe;
        // A trial run with an empty string for each parameter; its case is thrown away. Passing 0
        // as the line keeps the body's own numbers, so an error points into the template.
        parse_body(instance(t, std::vector<std::string>(t.parameters.size()), 0), probe);
        templates_.push_back(std::move(t));
    }

    // The template's lines with the values in place; numbered `line` when not 0.
    static std::vector<Line> instance(const Template& t, const std::vector<std::string>& values,
                                      int line)
    {
        std::vector<Line> lines;
        for (const Line& l : t.body)
            lines.push_back({line ? line : l.number, substituted(l.text, t, values)});
        return lines;
    }

    // Fills the case from a line such as "--- price: 250 | 231.250000". The caller has already
    // moved the cursor past that line, so nothing here touches it.
    void fill_template(const Line& use, Case& c) const
    {
        std::size_t colon = use.text.find(':');
        if (colon == std::string::npos)
            fail(use.number, "a case made from a template is \"--- NAME: VALUE | ...\"");
        const std::string name = trimmed(std::string_view(use.text).substr(4, colon - 4));
        for (const Template& t : templates_) {
            if (t.name != name) continue;
            std::vector<std::string> values =
                split_bars(std::string_view(use.text).substr(colon + 1));
            // The count must be checked before instance runs, since substituted reads one value
            // per parameter.
            if (values.size() != t.parameters.size()) {
                fail(use.number, "the template \"" + name + "\" takes " +
                                     std::to_string(t.parameters.size()) + " values, not " +
                                     std::to_string(values.size()));
            }
            // The lines carry the number of the using line, so an error caused by a value, such as
            // a bad escape, is reported where the value was written.
            parse_body(instance(t, values, use.number), c);
            return;
        }
        fail(use.number, "no template named \"" + name + "\" above this line");
    }

    std::string path_;
    // Not changed after the constructor, which keeps the references that the reading methods hold
    // into it valid while pos_ moves on.
    std::vector<Line> lines_;
    std::size_t pos_ = 0;
    std::vector<Case> cases_;
    std::vector<Template> templates_;
    // The line of the table's @example; 0 means none so far, which no real line can have because
    // numbering starts at 1.
    int example_line_ = 0;
};

} // namespace

std::vector<Case> parse_cases(const std::string& text, const std::string& path)
{
    return Reader(text, path).read();
}

// Adds a carriage return before every newline without looking at what precedes it: "a\nb" becomes
// "a\r\nb", and an existing "\r\n" becomes "\r\r\n".
std::string crlf_line_ends(const std::string& input)
{
    std::string s;
    for (char c : input) {
        if (c == '\n') s += '\r';
        s += c;
    }
    return s;
}

std::vector<Case> read_cases(const std::string& path)
{
    std::string text;
    // An unreadable file raises the same exception type as a malformed table, so callers have one
    // type to catch; this message has no line number.
    if (!read_file(path, text)) throw TableError(path + ": cannot be read");
    return parse_cases(text, path);
}

} // namespace test_support
