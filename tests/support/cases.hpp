// Reads a transcript table (programs/NAME/cases.txt): the cases a program is run on, each with
// its input and the standard output, standard error and exit status expected of it.
//
// A table is a list of cases. A case opens with its header line and ends with its status line:
//
//   # a comment, between cases
//   === the name of the case, unique in the table
//   <<< stdin
//   ab+
//   2
//   >>> stdout
//   Enter the postfix expression
//   :3\                 <- in the table the line ends at the backslash; this note is the comment's
//   >>> stderr
//   >>> status 0
//
// Between the "===" line and the "status" line come the blocks, each at most once, in any order:
//
//   <<< stdin            what the program reads (without it: no input at all)
//   <<< stdin closed     no block: the program runs with its standard input closed
//   <<< stdin crlf       what the program reads, as "<<< stdin"; the case is then also run with
//                        a carriage return before each newline of it, as a file written on
//                        Windows has them, and expects the same output and status.
//   >>> stdout           its standard output (without it: none)
//   >>> stderr           its standard error (without it: none)
//   >>> stdout+stderr    both streams as they arrive on one descriptor shared by the two (a
//                        terminal, or 2>&1); the case is then also run that way. The separate
//                        blocks above are still checked in the ordinary run.
//   >>> status N         the exit status; required, and the end of the case
//
// A block holds every line up to the next line that begins with "===", "<<<" or ">>>", blank
// lines and lines beginning with "#" included: inside a case nothing is a spacer, and a case's
// last block ends at its status line, never at the next case. Between cases (after a status
// line, before the next "===") only blank lines and "#" comments may stand.
//
// Each line of a block stands for its text and a newline; a line ending in a lone backslash
// stands for its text alone (the ":3\" above: the output ends without a newline). Inside a
// block \t is a tab, \r a carriage return, \n a newline, \\ a backslash and \xHH any byte, so
// a line of text that would begin like a header is written \x3d==, \x3c<< or \x3e>>.
//
// A line "@example" directly after a case's "===" line marks it as its program's manual
// example; a table has at most one.
//
// Cases that differ only in what is typed and what is printed share a template:
//
//   --- template price: amount | shown
//   <<< stdin
//   {amount} 1
//   >>> stdout
//   Discounted price= {shown}
//   >>> status 0
//
//   === mill cloth 250
//   --- price: 250 | 231.250000
//
// A template is defined between cases, before its first use: "--- template NAME: PARAMETER |
// ...", then the blocks of a case, with its status line. Every parameter is used in it, and
// every {WORD} in it names a parameter (text that would read as one is spelled \x7bWORD}). A
// case made from it has just the line "--- NAME: VALUE | ..." after its "===" line (and its
// @example, if any): the values, with the blanks around each taken off, replace the
// placeholders in the template's lines before their escapes are read, so a value may hold
// escapes (\x7c for a "|" of its own).
//
// Anything else is an error that names the file and the line: text outside a case, a header
// that is not one of the above, a block given twice, an empty case or one without its status
// line, two cases of one name, a second @example, an unknown template or the wrong number of
// values.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

struct Case {
    std::string name;
    int line = 0;         // the line of its "===" header
    bool example = false; // the program's manual example
    std::string input;
    bool closed_input = false;
    bool crlf = false; // also run with its input's lines ended by a carriage return and a newline
    std::string out, err;
    std::optional<std::string> combined; // stdout+stderr on one descriptor, when the case says
    int status = 0;
};

// A table that cannot be read or is malformed; what() is "PATH:LINE: what is wrong".
struct TableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// INPUT with a carriage return before each of its newlines.
std::string crlf_line_ends(const std::string& input);

// The cases of the table at PATH, in order.
std::vector<Case> read_cases(const std::string& path);

// The cases of a table's text; PATH is only for the messages.
std::vector<Case> parse_cases(const std::string& text, const std::string& path);

} // namespace test_support
