// The transcript table's format: what a table means, and the mistakes it refuses with the
// place they are at.
#include <gtest/gtest.h>

#include "cases.hpp"

using test_support::Case;
using test_support::parse_cases;
using test_support::TableError;

namespace {

// The fixed name "t.txt" becomes the first part of the place in a message, so the expected errors
// further down can spell it out as "t.txt:LINE: ...".
std::vector<Case> parse(const std::string& text) { return parse_cases(text, "t.txt"); }

// The message of the error the text makes.
std::string error_of(const std::string& text)
{
    try {
        // The parsed cases are dropped, since only the throw matters. An exception of another type
        // is not caught here and fails the test that called.
        parse(text);
    } catch (const TableError& e) {
        return e.what();
    }
    // No expected message starts like this, so a malformed table that is accepted by mistake fails
    // its test and shows these words.
    return "no error";
}

TEST(CaseTable, ReadsEveryBlockOfACase)
{
    std::vector<Case> cases = parse("# a table\n"
                                    "\n"
                                    "=== one\n"
                                    "<<< stdin\n"
                                    "ab+\n"
                                    "2\n"
                                    ">>> stdout\n"
                                    "Enter\n"
                                    ":3\\\n"
                                    ">>> stderr\n"
                                    "log: SING error\n"
                                    ">>> stdout+stderr\n"
                                    "Enter\n"
                                    ":3log: SING error\n"
                                    ">>> status 1\n"
                                    "\n"
                                    "=== two\n"
                                    "<<< stdin closed\n"
                                    ">>> status 0\n");
    // An ASSERT and not an EXPECT: it ends the test here if a case is missing, before the indexes
    // below would reach past the end of the vector.
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[0].name, "one");
    EXPECT_EQ(cases[0].line, 3);
    EXPECT_EQ(cases[0].input, "ab+\n2\n");
    // The backslash that ends the line ":3\" in the table takes away its newline. That is how a
    // block can hold output that stops in the middle of a line; the combined block then shows the
    // error text following on the same line.
    EXPECT_EQ(cases[0].out, "Enter\n:3");
    EXPECT_EQ(cases[0].err, "log: SING error\n");
    EXPECT_EQ(cases[0].combined, "Enter\n:3log: SING error\n");
    EXPECT_EQ(cases[0].status, 1);
    EXPECT_FALSE(cases[0].closed_input);
    EXPECT_FALSE(cases[0].example);
    EXPECT_EQ(cases[1].name, "two");
    EXPECT_TRUE(cases[1].closed_input);
    // The text of a closed input is as empty as that of a case without input, so the flag
    // closed_input is what tells them apart.
    EXPECT_EQ(cases[1].input, "");
    EXPECT_EQ(cases[1].out, "");
    // This asks whether the block was given at all. Out and err are simply empty without their
    // blocks, but combined has a state of its own for "not given".
    EXPECT_FALSE(cases[1].combined);
}

TEST(CaseTable, MarksAnInputToBeTypedAgainWithCrLfLineEnds)
{
    std::vector<Case> cases = parse("=== windows\n"
                                    "<<< stdin crlf\n"
                                    "gypsy\n"
                                    "1 12\n"
                                    ">>> status 0\n"
                                    "=== unix\n"
                                    "<<< stdin\n"
                                    "abc\n"
                                    ">>> status 0\n");
    ASSERT_EQ(cases.size(), 2u);
    // The crlf flag leaves the stored input with plain \n ends. The conversion is a separate step,
    // done by crlf_line_ends below.
    EXPECT_EQ(cases[0].input, "gypsy\n1 12\n");
    EXPECT_TRUE(cases[0].crlf);
    EXPECT_FALSE(cases[1].crlf);
    EXPECT_EQ(test_support::crlf_line_ends(cases[0].input), "gypsy\r\n1 12\r\n");
    // A newline with nothing before it still gets its \r, and text that does not end in a newline
    // gets no line end added.
    EXPECT_EQ(test_support::crlf_line_ends("\nno end"), "\r\nno end");
}

TEST(CaseTable, BlankLinesAreTextInsideACaseAndSpacersBetweenCases)
{
    std::vector<Case> cases = parse("=== a\n"
                                    ">>> stdout\n"
                                    "\n"
                                    "The Final Answer is 5\n"
                                    "\n"
                                    "# not a comment here\n"
                                    ">>> status 0\n"
                                    "\n"
                                    "# a comment\n"
                                    "\n"
                                    "=== b\n"
                                    ">>> status 0\n");
    ASSERT_EQ(cases.size(), 2u);
    // The blank lines and the "#" line stand before the status line, so they belong to stdout. The
    // same kinds of line after ">>> status 0" are skipped, because the status line ends the case.
    EXPECT_EQ(cases[0].out, "\nThe Final Answer is 5\n\n# not a comment here\n");
}

TEST(CaseTable, ReadsItsEscapes)
{
    // \x3d is "=", so the fourth line starts with "===" only after its escapes are decoded and is
    // not taken for a header. In the line above it, the escape \n adds a newline in the middle of
    // a line that also ends in a real one.
    std::vector<Case> cases = parse("=== escapes\n"
                                    ">>> stdout\n"
                                    "\\t|\\r|\\\\|\\x00\\xff|\\n|\n"
                                    "\\x3d== a line that would be a header\n"
                                    "no newline\\\n"
                                    ">>> status 0\n");
    ASSERT_EQ(cases.size(), 1u);
    using namespace std::string_literals;
    // The s suffix makes a std::string with the literal's full length. As a plain C string the
    // expected text would stop at its \0, after the second backslash and bar.
    EXPECT_EQ(cases[0].out, "\t|\r|\\|\0\xff|\n|\n=== a line that would be a header\nno newline"s);
}

TEST(CaseTable, MarksTheManualExample)
{
    std::vector<Case> cases =
        parse("=== a\n>>> status 0\n=== b\n@example\n>>> stdout\n@example\n>>> status 0\n");
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_FALSE(cases[0].example);
    EXPECT_TRUE(cases[1].example);
    EXPECT_EQ(cases[1].out, "@example\n"); // inside a block it is text
}

TEST(CaseTable, FillsTemplatesWithTheValuesOfEachCase)
{
    // The values of a "--- price:" line are matched to the parameters by position: 250 is amount
    // and 231.250000 is shown. The status comes from the template too, so neither case gives one
    // itself.
    std::vector<Case> cases = parse("--- template price: amount | shown\n"
                                    "<<< stdin\n"
                                    "{amount} 1\n"
                                    ">>> stdout\n"
                                    "price= {shown} ({amount}) \\x7bshown}\n"
                                    ">>> status 0\n"
                                    "\n"
                                    "=== mill cloth 250\n"
                                    "@example\n"
                                    "--- price: 250 | 231.250000\n"
                                    "\n"
                                    "=== with escapes in a value\n"
                                    "--- price:  a\\x7cb\\t |  \n");
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[0].name, "mill cloth 250");
    EXPECT_TRUE(cases[0].example);
    EXPECT_EQ(cases[0].input, "250 1\n");
    // \x7b is "{", but it is not taken for the start of a placeholder, so "\x7bshown}" comes out
    // as the text "{shown}" and not as the value.
    EXPECT_EQ(cases[0].out, "price= 231.250000 (250) {shown}\n");
    EXPECT_EQ(cases[0].status, 0);
    // The bar written as \x7c does not split the value, and the tab written as \t stays when the
    // plain blanks around the value are trimmed.
    EXPECT_EQ(cases[1].input, "a|b\t 1\n");
    // The second value is only blanks and counts as empty, so the two blanks around {shown} in the
    // template end up side by side.
    EXPECT_EQ(cases[1].out, "price=  (a|b\t) {shown}\n");
}

// One row of the table below: a text with a single mistake in it and how its error must begin.
struct Malformed {
    // Becomes part of a GoogleTest name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
    const char* name;
    const char* text;
    const char* error; // the start of the message, place included
};

const Malformed malformed[] = {
    {"TextOutsideACase", "# c\nhello\n", "t.txt:2: text outside a case"},
    {"TextAfterTheStatusLine", "=== a\n>>> status 0\ntrailing\n", "t.txt:3: text outside a case"},
    {"AHeaderWithoutItsName", "===\n>>> status 0\n", "t.txt:1: a case's header is"},
    {"AHeaderWithoutItsBlank", "===a\n>>> status 0\n", "t.txt:1: a case's header is"},
    {"ALoneInputMark", "=== a\n<<<\n>>> status 0\n", "t.txt:2: a header is"},
    {"AnUnknownBlock", "=== a\n>>> stdin\n>>> status 0\n", "t.txt:2: unknown header"},
    {"ABlockGivenTwice", "=== a\n>>> stdout\nx\n>>> stdout\ny\n>>> status 0\n",
     "t.txt:4: a second \">>> stdout\""},
    {"InputBothGivenAndClosed", "=== a\n<<< stdin\nx\n<<< stdin closed\n>>> status 0\n",
     "t.txt:4: a second \"<<< stdin\""},
    {"InputGivenForCrLfAndClosed", "=== a\n<<< stdin crlf\nx\n<<< stdin closed\n>>> status 0\n",
     "t.txt:4: a second \"<<< stdin\""},
    {"TextBeforeTheFirstBlock", "=== a\nhello\n>>> status 0\n",
     "t.txt:2: text before the case's first block"},
    {"AnEmptyCase", "=== a\n\n=== b\n>>> status 0\n", "t.txt:1: the case \"a\" is empty"},
    {"AnEmptyLastCase", "=== a\n>>> status 0\n=== b\n", "t.txt:3: the case \"b\" is empty"},
    {"AMissingStatus", "=== a\n>>> stdout\nx\n\n=== b\n>>> status 0\n",
     "t.txt:1: the case \"a\" has no"},
    {"AMissingStatusAtTheEnd", "=== a\n<<< stdin\n1\n", "t.txt:1: the case \"a\" has no"},
    {"AStatusThatIsNoNumber", "=== a\n>>> status x\n", "t.txt:2: a status is a number"},
    {"AStatusBeyond255", "=== a\n>>> status 256\n", "t.txt:2: a status is a number"},
    {"TwoCasesOfOneName", "=== a\n>>> status 0\n\n=== a\n>>> status 1\n",
     "t.txt:4: a second case named \"a\" (the first is at line 1)"},
    {"TwoExamples", "=== a\n@example\n>>> status 0\n=== b\n@example\n>>> status 0\n",
     "t.txt:5: a second @example (the first is at line 2)"},
    {"AnExampleMarkAwayFromItsHeader", "=== a\n>>> status 0\n@example\n",
     "t.txt:3: @example must directly follow"},
    {"AnUnknownEscape", "=== a\n>>> stdout\n\\q\n>>> status 0\n", "t.txt:3: unknown escape"},
    {"AShortHexEscape", "=== a\n>>> stdout\n\\x4\n>>> status 0\n", "t.txt:3: \\x needs two"},
    {"AnUnknownTemplate", "=== a\n--- price: 1\n", "t.txt:2: no template named \"price\""},
    {"TooFewValues", "--- template p: a | b\n<<< stdin\n{a}{b}\n>>> status 0\n=== a\n--- p: 1\n",
     "t.txt:6: the template \"p\" takes 2 values, not 1"},
    {"AnUnusedParameter", "--- template p: a | b\n<<< stdin\n{a}\n>>> status 0\n",
     "t.txt:1: the template never uses its parameter b"},
    {"AnUnknownPlaceholder", "--- template p: a\n<<< stdin\n{a}{c}\n>>> status 0\n",
     "t.txt:3: {c} is not a parameter"},
    {"ATemplateWithoutItsStatus", "--- template p: a\n<<< stdin\n{a}\n=== x\n>>> status 0\n",
     "t.txt:1: the template \"p\" has no"},
    {"TwoTemplatesOfOneName",
     "--- template p: a\n<<< stdin\n{a}\n>>> status 0\n--- template p: b\n<<< stdin\n{b}\n>>> "
     "status 0\n",
     "t.txt:5: a second template named \"p\""},
    {"BlocksAfterATemplatesValues",
     "--- template p: a\n<<< stdin\n{a}\n>>> status 0\n=== x\n--- p: 1\n>>> stdout\n",
     "t.txt:7: text outside a case"},
};

// Holds no state; it only ties the rows of the table to the TEST_P below.
class MalformedTable : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedTable, IsRefusedWithItsPlace)
{
    // Only the start is compared, so a row can leave out the end of a long message. If the error
    // is shorter than the expected text, substr returns what there is and the comparison fails
    // without throwing.
    const std::string error = error_of(GetParam().text), expected = GetParam().error;
    EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
}

// Makes one test of each row, such as Mistakes/MalformedTable.IsRefusedWithItsPlace/TwoExamples. A
// new row in the array needs no other change.
INSTANTIATE_TEST_SUITE_P(Mistakes, MalformedTable, testing::ValuesIn(malformed),
                         [](const testing::TestParamInfo<Malformed>& p) {
                             return std::string(p.param.name);
                         });

TEST(CaseTable, AMissingFileIsAnError)
{
    // An empty list in place of the error would make a mistyped path look like a table without
    // cases.
    EXPECT_THROW(test_support::read_cases("/nonexistent/cases.txt"), TableError);
}

} // namespace
