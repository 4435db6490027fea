// Reads what a program's manual page (an mdoc(7) source, programs/NAME/NAME.1) claims about
// the program's dialogue, so that the tests can hold it against the program:
//
//   - its EXAMPLES section: a session at a terminal, one literal display whose every line
//     starts with the bar \(br that marks the screen's left edge, then a blank and the line
//     as the screen shows it. What the user types ends its line and is bold (\fB...\fR); it
//     is followed by Enter. The first line is the shell's prompt and the command, "$ console-course
//     NAME"; the last one ends with the shell's next prompt "$", right after the program's output
//     when that ends without a newline. An empty screen line is the bar alone, so that man
//     cannot squeeze runs of them into one. Tabs are written as the blanks they show as.
//
//   - its quoted texts: every argument of a Dq macro is a text the program prints (a prompt,
//     a message on standard output, a report on standard error), Ar words inside it stand for
//     any text (`Dq rpn-eval: not a number: Ar text`) and Nm for the program's name.
//
// The escapes the readers know are the few a dialogue needs: \e, \-, \&, \(ha, \(ti, \(aq,
// \(dq, \(ga and \(br; any other is an error, so that a page cannot show what the reader
// does not understand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct PageExample {
    std::string command;             // typed at the shell's prompt: "console-course NAME"
    std::string program;             // the program it starts, NAME
    std::string input;               // what the user types, each line with its newline
    std::string output;              // what the program prints, tabs shown as blanks
    std::vector<std::string> screen; // the display's lines as the screen shows them
    int line = 0;                    // the line of the page where the display starts
    // The same dialogue step by step, as a user types it: the output shown before each line
    // typed (its prompt at the end), the line without its newline; then the output after the
    // last one.
    struct Step {
        std::string output, typed;
    };
    std::vector<Step> steps;
    std::string rest;
};

// Reads the example of PAGE, the text of a page source. Returns an empty string, or what is
// wrong with the example as "LINE: message".
std::string read_page_example(std::string_view page, PageExample& example);

// OUTPUT as a screen shows it, as the page spells it: each tab is the blanks up to the next
// multiple of eight columns, counted from the start of its line. Compare an example's
// output with screen_text of the program's output.
std::string screen_text(std::string_view output);

struct PageQuote {
    int line = 0;
    std::vector<std::string> pieces; // the quoted text, split where an Ar word stands
    std::string shown;               // the text as the page shows it, for messages
};

// The texts in Dq macros of PAGE, with Nm replaced by NAME. Returns an empty string, or what
// is wrong as "LINE: message".
std::string read_page_quotes(std::string_view page, std::string_view name,
                             std::vector<PageQuote>& quotes);

// Whether QUOTE is in TEXT: its pieces in order on one line, each Ar word standing for at
// least one character of that line.
bool quote_in(const PageQuote& quote, std::string_view text);

} // namespace test_support
