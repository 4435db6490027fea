// Reads a manual page's example and quoted texts; what they are is in page_example.hpp.
#include "page_example.hpp"

#include <cstddef>

#include "text.hpp"

namespace test_support {

namespace {

// Builds the "LINE: message" form of the readers' errors. LINE counts from 1, so callers pass an
// index into the lines plus one.
std::string at(int line, std::string_view message)
{
    return std::to_string(line) + ": " + std::string(message);
}

// The characters of the named escapes \(xx that a dialogue may hold.
char named_character(std::string_view name)
{
    if (name == "ha") return '^';
    if (name == "ti") return '~';
    if (name == "aq") return '\'';
    if (name == "dq") return '"';
    if (name == "ga") return '`';
    // Zero stands for an unknown name, which next_piece turns into Piece::unknown. The bar "br" is
    // not among the names, so a second bar inside a line is refused.
    return 0;
}

// One piece of a line of text: a character of its own, or a change of font.
enum class Piece { character, bold, roman, none, unknown };

// Reads the escape or character at TEXT[K] and moves K past it.
Piece next_piece(std::string_view text, std::size_t& k, char& c)
{
    // K must be less than the size of TEXT; the callers' loops see to that. C has a meaning only
    // when the result is Piece::character, since for the other pieces it may still hold the
    // backslash.
    c = text[k++];
    if (c != '\\') return Piece::character;
    if (k == text.size()) return Piece::unknown;
    char e = text[k++];
    switch (e) {
    case 'e': c = '\\'; return Piece::character;
    case '-': c = '-'; return Piece::character;
    case '&': return Piece::none;
    case 'f':
        if (k == text.size()) return Piece::unknown;
        e = text[k++];
        if (e == 'B') return Piece::bold;
        // \fP goes back to the font before. That is roman here, because read_page_example refuses
        // a \fB inside a bold text, so both escapes can end the typed text.
        if (e == 'R' || e == 'P') return Piece::roman;
        return Piece::unknown;
    case '(':
        // Fewer than two characters are left for the name, as in a line that ends in "\(h".
        if (k + 2 > text.size()) return Piece::unknown;
        c = named_character(text.substr(k, 2));
        k += 2;
        return c ? Piece::character : Piece::unknown;
    default: return Piece::unknown;
    }
}

constexpr std::string_view bar = "\\(br";

} // namespace

std::string read_page_example(std::string_view page, PageExample& example)
{
    // Nothing from an earlier page stays in a reused object. After an error the fields set up to
    // that point keep their values, so only an empty result makes the example usable.
    example = PageExample{};
    std::vector<std::string_view> lines = lines_of(page);
    std::size_t k = 0;
    while (k < lines.size() && lines[k] != ".Sh EXAMPLES") ++k;
    if (k == lines.size()) return "the page has no section EXAMPLES";
    // The section's first literal display, before the next section begins.
    do ++k;
    // The step before the first test matters: the line ".Sh EXAMPLES" starts with ".Sh " itself
    // and would end the search at once.
    while (k < lines.size() && !lines[k].starts_with(".Sh ") &&
           !lines[k].starts_with(".Bd -literal"));
    if (k == lines.size() || !lines[k].starts_with(".Bd -literal"))
        return "the section EXAMPLES has no literal display (.Bd -literal)";
    example.line = static_cast<int>(k + 1);

    // One line of the display, cut where the bold text starts: text is what was on the screen
    // before, typed is what the user adds. The typed part ends its line, so text + typed is the
    // whole line again.
    struct Shown {
        std::string text, typed;
        bool has_typed = false;
        int line = 0;
    };
    std::vector<Shown> shown;
    for (++k; k < lines.size() && lines[k] != ".Ed"; ++k) {
        int number = static_cast<int>(k + 1);
        std::string_view line = lines[k];
        if (!line.starts_with(bar))
            return at(number, "a line of the example must begin with the bar \\(br");
        line.remove_prefix(bar.size());
        // A bar with nothing after it is an empty screen line and needs no blank.
        if (!line.empty()) {
            if (line[0] != ' ') return at(number, "the bar must be followed by a blank");
            line.remove_prefix(1);
        }
        Shown s;
        s.line = number;
        // Bold is true between \fB and its \fR, closed from the \fR on. The piece \& matches none
        // of the branches below and so adds nothing.
        bool bold = false, closed = false;
        for (std::size_t i = 0; i < line.size();) {
            char c = 0;
            Piece piece = next_piece(line, i, c);
            if (piece == Piece::unknown) return at(number, "an escape the example cannot hold");
            if (piece == Piece::bold) {
                // The flag has_typed stays set after the bold text ends, so "\fBa\fR\fBb\fR" is
                // refused at its second \fB.
                if (bold || s.has_typed) return at(number, "one typed text a line, at its end");
                bold = s.has_typed = true;
            } else if (piece == Piece::roman) {
                if (!bold) return at(number, "\\fR with no \\fB before it");
                bold = false;
                closed = true;
            } else if (piece == Piece::character) {
                if (closed) return at(number, "the typed text must end its line (Enter follows)");
                (bold ? s.typed : s.text) += c;
            }
        }
        if (bold) return at(number, "the typed text is not closed with \\fR");
        if (s.has_typed && s.typed.empty()) return at(number, "an empty typed text");
        shown.push_back(s);
    }
    if (k == lines.size()) return at(example.line, "the display is not closed with .Ed");
    // With two lines or more, the first and the last are different lines, which the checks and the
    // loop below rely on.
    if (shown.size() < 2)
        return at(example.line, "the example needs the command and a prompt after it");

    const Shown& first = shown.front();
    const std::string launcher = "console-course ";
    // The escapes are decoded by now, so "console\-course" in the page compares equal to the
    // launcher. A typed text shorter than the launcher just compares unequal.
    if (first.text != "$ " || !first.has_typed ||
        first.typed.compare(0, launcher.size(), launcher) != 0)
        return at(first.line, "the example must begin with the shell's prompt \"$ \" and the "
                              "command that starts the program, \"console-course NAME\"");
    example.command = first.typed;
    example.program = first.typed.substr(launcher.size());
    const Shown& last = shown.back();
    // The test for an empty text must come before back(), which is undefined on an empty string.
    if (last.has_typed || last.text.empty() || last.text.back() != '$')
        return at(last.line, "the example must end with the shell's next prompt \"$\"");

    for (const Shown& s : shown) example.screen.push_back(s.text + s.typed);
    std::string before;
    // Leaves out the first and the last line, which belong to the shell. The string before
    // collects the output since the last typed line and is emptied when a step takes it.
    for (std::size_t i = 1; i + 1 < shown.size(); ++i) {
        example.output += shown[i].text;
        before += shown[i].text;
        if (shown[i].has_typed) {
            // The newline after a typed text comes from the user's Enter, so it goes to the input
            // and not to the output. The lines ":ab+" and "3" give the input "ab+\n" and the
            // output ":3\n".
            example.input += shown[i].typed + '\n';
            example.steps.push_back({before, shown[i].typed});
            before.clear();
        } else {
            example.output += '\n';
            before += '\n';
        }
    }
    // Takes off the shell's "$". "Y=-1$" leaves "Y=-1", output that ended without a newline; "$"
    // alone leaves nothing, as the newline before it was already added.
    example.output += last.text.substr(0, last.text.size() - 1);
    // The outputs of the steps followed by rest are together the same text as output.
    example.rest = before + last.text.substr(0, last.text.size() - 1);
    return {};
}

std::string screen_text(std::string_view output)
{
    std::string shown;
    std::size_t column = 0;
    for (char c : output) {
        if (c == '\t') {
            // The body runs before the test, so a tab at a column that is already a multiple of
            // eight still moves on by eight.
            do {
                shown += ' ';
                ++column;
            } while (column % 8 != 0);
        } else {
            shown += c;
            column = c == '\n' ? 0 : column + 1;
        }
    }
    return shown;
}

namespace {

// The arguments of a macro line, as mdoc splits them: at blanks, a "quoted argument" whole.
struct Token {
    // Points into the text of the page, so a token must not outlive it. The escapes are not
    // decoded yet.
    std::string_view raw;
    // A quoted argument is always plain text: the reader below takes "Ns" or "," in quotes for
    // neither a macro nor a delimiter.
    bool quoted = false;
};

// On an unclosed quote this sets ERROR and returns no tokens. An empty result alone can also mean
// a line with no arguments, so the caller has to look at ERROR.
std::vector<Token> tokens_of(std::string_view line, std::string& error)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i == line.size()) break;
        if (line[i] == '"') {
            std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) {
                error = "an unclosed quoted argument";
                return {};
            }
            tokens.push_back({line.substr(i + 1, end - i - 1), true});
            i = end + 1;
        } else {
            std::size_t end = line.find(' ', i);
            if (end == std::string_view::npos) end = line.size();
            tokens.push_back({line.substr(i, end - i), false});
            i = end;
        }
    }
    return tokens;
}

bool closing_delimiter(std::string_view t)
{
    // The size is tested first because a quoted "" gives an empty token. The comparison is with
    // the raw spelling, so "\&," is not a delimiter, which lets a page keep a comma inside a
    // quote.
    return t.size() == 1 && std::string_view(".,:;)]?!").find(t[0]) != std::string_view::npos;
}

bool opening_delimiter(std::string_view t) { return t == "(" || t == "["; }

// Whether T is the name of a macro that mdoc calls where it stands among the arguments of
// another.
bool macro_name(std::string_view t)
{
    // These names end the arguments of a Dq, apart from Ar, Nm and Ns, which read_page_quotes
    // handles inside it. A word of the text that is spelled like one, such as "Do", must be
    // written "\&Do" or in quotes.
    static constexpr std::string_view callable[] = {
        "Ac",  "Ao", "Ap", "Aq", "Ar", "At", "Bc", "Bo", "Bq", "Brc", "Bro", "Brq",
        "Bsx", "Bx", "Cd", "Cm", "Dc", "Do", "Dq", "Dv", "Dx", "Ec",  "Em",  "En",
        "Eo",  "Er", "Es", "Ev", "Fa", "Fc", "Fl", "Fn", "Fo", "Fr",  "Fx",  "Ic",
        "Li",  "Lk", "Ms", "Mt", "Nm", "No", "Ns", "Nx", "Oc", "Oo",  "Op",  "Ot",
        "Ox",  "Pa", "Pc", "Pf", "Po", "Pq", "Qc", "Ql", "Qo", "Qq",  "Sc",  "So",
        "Sq",  "Sx", "Sy", "Ta", "Tn", "Ux", "Va", "Vt", "Xc", "Xo",  "Xr"};
    for (std::string_view name : callable)
        if (t == name) return true;
    return false;
}

bool decode(std::string_view raw, std::string& text)
{
    // A change of font is refused like an unknown escape. TEXT may hold the part decoded before
    // the failure, so it is of use only when the result is true.
    for (std::size_t i = 0; i < raw.size();) {
        char c = 0;
        Piece piece = next_piece(raw, i, c);
        if (piece == Piece::character)
            text += c;
        else if (piece != Piece::none)
            return false;
    }
    return true;
}

} // namespace

std::string read_page_quotes(std::string_view page, std::string_view name,
                             std::vector<PageQuote>& quotes)
{
    quotes.clear();
    std::vector<std::string_view> lines = lines_of(page);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string_view line = lines[k];
        // Only macro lines can hold a Dq: the word in running text is just a word, and comment
        // lines are skipped.
        if (line.empty() || line[0] != '.' || line.starts_with(".\\\"")) continue;
        int number = static_cast<int>(k + 1);
        std::string error;
        line.remove_prefix(1);
        std::vector<Token> tokens = tokens_of(line, error);
        if (!error.empty()) return at(number, error);
        std::size_t i = 0;
        while (i < tokens.size() && (tokens[i].quoted || tokens[i].raw != "Dq")) ++i;
        if (i == tokens.size()) continue;
        std::size_t end = ++i;
        while (end < tokens.size() &&
               (tokens[end].quoted || !macro_name(tokens[end].raw) || tokens[end].raw == "Ar" ||
                tokens[end].raw == "Nm" || tokens[end].raw == "Ns"))
            ++end;
        // Delimiters at either end stand outside the quotation marks.
        while (end > i && !tokens[end - 1].quoted && closing_delimiter(tokens[end - 1].raw)) --end;
        while (i < end && !tokens[i].quoted && opening_delimiter(tokens[i].raw)) ++i;
        // For ".Dq ," the comma is trimmed from the end and nothing is left to quote.
        if (i == end) return at(number, "an empty Dq");

        PageQuote quote;
        quote.line = number;
        // The first piece is there from the start, so back() is valid and there is one piece more
        // than there are Ar words, even when the quote begins or ends with one.
        quote.pieces.emplace_back();
        bool space = false; // a blank goes before the next word
        for (; i < end; ++i) {
            const Token& t = tokens[i];
            if (!t.quoted && t.raw == "Ns") {
                space = false;
                continue;
            }
            if (!t.quoted && t.raw == "Ar") {
                // The test against end comes first, since the Ar may be the last token of the line
                // and there would be no next one to look at.
                if (i + 1 == end || tokens[i + 1].quoted || macro_name(tokens[i + 1].raw))
                    return at(number, "Ar in a Dq needs the word it stands for");
                std::string word;
                if (!decode(tokens[++i].raw, word)) return at(number, "an unknown escape");
                // The blank before the Ar word belongs to the piece in front of it, as in
                // "rpn-eval: not a number: ". The word itself goes only into shown.
                if (space) quote.pieces.back() += ' ';
                quote.pieces.emplace_back();
                quote.shown += (space ? " " : "") + word;
                space = true;
                continue;
            }
            std::string word;
            if (!t.quoted && t.raw == "Nm") {
                word = std::string(name);
            } else if (!t.quoted && closing_delimiter(t.raw)) {
                // A closing delimiter joins the word before it, so "Nm : not" becomes "rpn-eval:
                // not", with a blank again after the colon.
                space = false;
                word = std::string(t.raw);
            } else if (!decode(t.raw, word)) {
                return at(number, "an unknown escape");
            }
            if (space) {
                quote.pieces.back() += ' ';
                quote.shown += ' ';
            }
            quote.pieces.back() += word;
            quote.shown += word;
            // No blank follows an opening bracket, unless it was quoted and so is an ordinary
            // word.
            space = t.quoted || !opening_delimiter(t.raw);
        }
        quotes.push_back(quote);
    }
    return {};
}

bool quote_in(const PageQuote& quote, std::string_view text)
{
    // Each line is searched on its own, so a quote never matches across a newline.
    for (std::string_view line : lines_of(text)) {
        // The leftmost place of each piece leaves the most room for the ones after it.
        std::size_t from = 0;
        bool found = true;
        for (std::size_t p = 0; p < quote.pieces.size() && found; ++p) {
            // This may put from one past the end of the line. A piece with text is then not found,
            // and for an empty last piece the test after the loop catches it.
            if (p > 0) ++from; // the Ar word before this piece: one character at least
            const std::string& piece = quote.pieces[p];
            if (piece.empty()) continue;
            std::size_t place = line.find(piece, from);
            found = place != std::string_view::npos;
            if (found) from = place + piece.size();
        }
        // In "X=1 Y=" nothing is left for the last Ar word: from is 7 in a line of 6 characters,
        // so the line does not match.
        if (found && from <= line.size()) return true;
    }
    return false;
}

} // namespace test_support
