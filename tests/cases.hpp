// Reads a transcript table: the cases a program is run on, each with its input and the
// standard output, standard error and exit status expected of it.
//
// The table format:
//
//   # a comment (outside blocks)
//   === the name of the case
//   <<< stdin
//   ab+
//   2
//   >>> stdout
//   Enter the postfix expression
//   :3\   <- the prompt ends without a newline
//   >>> stderr
//   >>> status 0
//
// A block runs from its header line to the next line that begins with "===", "<<<" or ">>>".
// Each of its lines stands for its text and a newline; a line ending in a lone backslash stands
// for its text alone, so the last line of an output without a final newline ends in a backslash
// (the arrow above is only this comment's, not part of the format). Inside
// a block, \t is a tab, \r a carriage return, \\ a backslash and \xHH any byte. A case without
// a stdin block gets no input, one without stderr expects none, one without status expects 0.
// "<<< stdin closed" runs the program with its standard input closed instead. Mind the blank
// lines between cases: a blank line inside a block is an empty line of that stream, so end a
// case with its ">>> status" line (which takes no block) before a separating blank line.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct Case {
    std::string name;
    int line = 0;
    std::string input, out, err;
    int status = 0;
    bool closed_input = false;
};

// The cases of the table at PATH, in order. A table that cannot be read or is malformed ends
// the test with a message naming the place, status 2.
std::vector<Case> read_cases(const char* path);

} // namespace testing_support
