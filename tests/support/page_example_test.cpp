// The reader of the manual pages' examples and quoted texts.
#include "page_example.hpp"

#include <gtest/gtest.h>

namespace {

using test_support::PageExample;
using test_support::PageQuote;
using test_support::quote_in;
using test_support::read_page_example;
using test_support::read_page_quotes;
using test_support::screen_text;

std::string page_with(const std::string& display)
{
    return ".Dd December 31, 2026\n.Dt T 1\n.Os\n.Sh NAME\n.Nm t\n.Nd test\n"
           ".Sh EXAMPLES\nA session.\n.Bd -literal\n" +
           display + ".Ed\n.Sh SEE ALSO\n.Xr console-course 1\n";
}

TEST(PageExample, TypedTextIsInputAndEveryEmptyLineIsOutput)
{
    PageExample e;
    ASSERT_EQ(read_page_example(page_with("\\(br $ \\fBconsole\\-course rpn\\-eval\\fR\n"
                                          "\\(br Enter the postfix expression\n"
                                          "\\(br :\\fBab+\\fR\n"
                                          "\\(br 3\n"
                                          "\\(br \\fB2\\fP\n"
                                          "\\(br\n"
                                          "\\(br\n"
                                          "\\(br The Final Answer is 2\n"
                                          "\\(br\n"
                                          "\\(br $\n"),
                                e),
              "");
    EXPECT_EQ(e.command, "console-course rpn-eval");
    EXPECT_EQ(e.program, "rpn-eval");
    EXPECT_EQ(e.input, "ab+\n2\n");
    // Neither the typed "ab+" and "2" nor the Enter after them is output, so ":" is followed
    // directly by "3". The two bare bars give the two empty lines before the answer.
    EXPECT_EQ(e.output, "Enter the postfix expression\n:3\n\n\nThe Final Answer is 2\n\n");
    // The screen keeps all the lines, with the typed text and the shell's own first and last line.
    EXPECT_EQ(e.screen, (std::vector<std::string>{"$ console-course rpn-eval",
                                                  "Enter the postfix expression", ":ab+", "3", "2",
                                                  "", "", "The Final Answer is 2", "", "$"}));
    EXPECT_EQ(e.line, 9);
    // Step by step: each typed line after the output it answers.
    ASSERT_EQ(e.steps.size(), 2u);
    EXPECT_EQ(e.steps[0].output, "Enter the postfix expression\n:");
    EXPECT_EQ(e.steps[0].typed, "ab+");
    EXPECT_EQ(e.steps[1].output, "3\n");
    EXPECT_EQ(e.steps[1].typed, "2");
    // Starts after the typed "2". The closing "$" adds nothing, as it stands alone on its line.
    EXPECT_EQ(e.rest, "\n\nThe Final Answer is 2\n\n");
}

TEST(PageExample, OutputWithoutNewlineLeavesThePromptOnItsLine)
{
    PageExample e;
    ASSERT_EQ(read_page_example(
                  page_with("\\(br $ \\fBconsole\\-course signum\\fR\n\\(br Enter value of x\n"
                            "\\(br :\\fB\\-1\\fR\n\\(br Y=\\-1$\n"),
                  e),
              "");
    EXPECT_EQ(e.input, "-1\n");
    // Only the "$" is cut from "Y=-1$", so the output ends without a newline. The "-1" the user
    // typed is not in it.
    EXPECT_EQ(e.output, "Enter value of x\n:Y=-1");
    ASSERT_EQ(e.steps.size(), 1u);
    EXPECT_EQ(e.steps[0].output, "Enter value of x\n:");
    EXPECT_EQ(e.rest, "Y=-1");
}

TEST(PageExample, EscapesAreTheCharactersTheyShow)
{
    PageExample e;
    ASSERT_EQ(
        read_page_example(
            page_with(
                "\\(br $ \\fBconsole\\-course t\\fR\n\\(br \\&.a\\e\\(ha\\(ti\\(aq\\(dq\\(ga\n"
                "\\(br $\n"),
            e),
        "");
    // \& adds no character. It is in the page so that a text starting with a period can be written
    // with the period protected.
    EXPECT_EQ(e.output, ".a\\^~'\"`\n");
}

TEST(PageExample, MalformedExamplesAreRefusedWithTheirLine)
{
    struct Bad {
        std::string display, error;
    };
    // Each row is put into page_with, so 10 is the row's first line and 11 its second. The last
    // row is reported at 9, where the display starts, since no single line of it is at fault.
    const Bad bad[] = {
        {"$ \\fBconsole\\-course t\\fR\n\\(br $\n",
         "10: a line of the example must begin with the bar \\(br"},
        {"\\(br $ \\fBconsole\\-course t\\fR\n\\(brx\n\\(br $\n",
         "11: the bar must be followed by a blank"},
        {"\\(br $ \\fBconsole\\-course t\\fR\n\\(br :\\fBab\\fR!\n\\(br $\n",
         "11: the typed text must end its line (Enter follows)"},
        {"\\(br $ \\fBconsole\\-course t\\fR\n\\(br :\\fBab\n\\(br $\n",
         "11: the typed text is not closed with \\fR"},
        {"\\(br $ \\fBconsole\\-course t\\fR\n\\(br \\fBa\\fR\\fBb\\fR\n\\(br $\n",
         "11: one typed text a line, at its end"},
        {"\\(br $ \\fBconsole\\-course t\\fR\n\\(br \\(*p\n\\(br $\n",
         "11: an escape the example cannot hold"},
        {"\\(br $ \\fBconsole\\-course t\\fR\n\\(br Y=1\n",
         "11: the example must end with the shell's next prompt \"$\""},
        {"\\(br \\fBconsole\\-course t\\fR\n\\(br $\n",
         "10: the example must begin with the shell's prompt \"$ \" and the command that starts "
         "the program, \"console-course NAME\""},
        {"\\(br $ \\fBt\\fR\n\\(br $\n",
         "10: the example must begin with the shell's prompt \"$ \" and the command that starts "
         "the program, \"console-course NAME\""},
        {"\\(br $ \\fBconsole\\-course t\\fR\n",
         "9: the example needs the command and a prompt after it"},
    };
    for (const Bad& b : bad) {
        PageExample e;
        // The reader clears the example before it starts, and the display is printed on failure to
        // show which row it was.
        EXPECT_EQ(read_page_example(page_with(b.display), e), b.error) << b.display;
    }
    PageExample e;
    EXPECT_EQ(read_page_example(".Sh NAME\n", e), "the page has no section EXAMPLES");
    // There is a literal display in this page, but only in the next section, so the search must
    // stop at its .Sh.
    EXPECT_EQ(read_page_example(".Sh EXAMPLES\ntext\n.Sh SEE ALSO\n.Bd -literal\n.Ed\n", e),
              "the section EXAMPLES has no literal display (.Bd -literal)");
    EXPECT_EQ(
        read_page_example(".Sh EXAMPLES\n.Bd -literal\n\\(br $ \\fBconsole\\-course t\\fR\n", e),
        "2: the display is not closed with .Ed");
}

TEST(PageExample, ScreenTextTakesTabsToTheNextEighthColumn)
{
    // The X fills column 0, so the first tab is seven blanks up to column 8 and the second is
    // eight more up to 16. After "1234567" a tab is a single blank.
    EXPECT_EQ(screen_text("X\t\tY\n\tZ\n1234567\t8"), "X               Y\n        Z\n1234567 8");
    // At column 8 the tab still moves on to 16 and does not shrink to nothing.
    EXPECT_EQ(screen_text("12345678\t|"), "12345678        |");
}

// Reads the quotes of a page that must be well formed, with "rpn-eval" as the name that Nm stands
// for. A failed EXPECT does not stop the test, so the callers check the number of quotes before
// they index.
std::vector<PageQuote> quotes_of(const std::string& page)
{
    std::vector<PageQuote> quotes;
    EXPECT_EQ(read_page_quotes(page, "rpn-eval", quotes), "");
    return quotes;
}

TEST(PageQuotes, DelimitersAtTheEndsStandOutsideTheQuote)
{
    std::vector<PageQuote> q = quotes_of(".\\\" a comment: .Dq not this\n"
                                         ".Dq The Stack is Empty ,\n"
                                         "text with Dq in it\n"
                                         ".It 3 Dq Divide error .\n"
                                         ".Dq \"Enter  two\" )\n"
                                         ".Dq Enter an Operator symbol \\&( + \\&, - \\&)\n"
                                         ".Pq Dq \\&Do u want Ns ? Pc\n");
    // The comment and the running text give no quote, so seven lines make five.
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[0].shown, "The Stack is Empty");
    // The comment line before it is counted as well.
    EXPECT_EQ(q[0].line, 2);
    EXPECT_EQ(q[1].shown, "Divide error");
    // The quotes keep both blanks; as two separate words the text would have been joined with one.
    // The ")" after it is trimmed.
    EXPECT_EQ(q[2].shown, "Enter  two");
    // With \& in front, the brackets and the comma are ordinary words: the last bracket is not
    // trimmed, and blanks stand on both sides of each sign.
    EXPECT_EQ(q[3].shown, "Enter an Operator symbol ( + , - )");
    // Pc ends the words of the quote and the "?" is trimmed. The Ns left at the end has no word
    // after it and adds nothing.
    EXPECT_EQ(q[4].shown, "Do u want");
}

TEST(PageQuotes, ArStandsForAnyTextAndNmForTheName)
{
    std::vector<PageQuote> q = quotes_of(".Dq Nm : not a number : Ar text\n"
                                         ".Dq Ar name : unexpected end of input\n"
                                         ".Dq X= Ns Ar x Y= Ns Ar y\n");
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].shown, "rpn-eval: not a number: text");
    // The empty last piece marks that any text may follow. The word "text" is only in shown.
    EXPECT_EQ(q[0].pieces, (std::vector<std::string>{"rpn-eval: not a number: ", ""}));
    EXPECT_EQ(q[1].pieces, (std::vector<std::string>{"", ": unexpected end of input"}));

    EXPECT_TRUE(quote_in(q[0], "out\nrpn-eval: not a number: abc\n"));
    // The Ar word needs at least one character, and the line ends right after the blank.
    EXPECT_FALSE(quote_in(q[0], "rpn-eval: not a number: \n"));
    // The "abc" on the next line cannot stand in for the missing word.
    EXPECT_FALSE(quote_in(q[0], "rpn-eval: not a number: \nabc"));
    EXPECT_TRUE(quote_in(q[1], "signum: unexpected end of input\n"));
    // The first piece is empty, so the search for the second starts at index 1, past the only
    // place where it stands.
    EXPECT_FALSE(quote_in(q[1], ": unexpected end of input\n"));
    // The first Ns removes the blank after "X=", but the one between the word x and "Y=" stays and
    // begins the second piece.
    EXPECT_EQ(q[2].pieces, (std::vector<std::string>{"X=", " Y=", ""}));
    EXPECT_TRUE(quote_in(q[2], "X=1 Y=2"));
    // The search for " Y=" starts at index 3, one character after "X=", but it stands at index 2.
    EXPECT_FALSE(quote_in(q[2], "X= Y=2"));
    EXPECT_FALSE(quote_in(q[2], "X=1 Y="));
    EXPECT_FALSE(quote_in(q[2], "X=1\nY=2"));
}

TEST(PageQuotes, MalformedQuotesAreRefused)
{
    std::vector<PageQuote> q;
    EXPECT_EQ(read_page_quotes("text\n.Dq ,\n", "t", q), "2: an empty Dq");
    // The Ar is the last token, so the reader must refuse it without looking for a word after it.
    EXPECT_EQ(read_page_quotes(".Dq a Ar\n", "t", q), "1: Ar in a Dq needs the word it stands for");
    EXPECT_EQ(read_page_quotes(".Dq \"a\n", "t", q), "1: an unclosed quoted argument");
    EXPECT_EQ(read_page_quotes(".Dq \\(*p\n", "t", q), "1: an unknown escape");
}

} // namespace
