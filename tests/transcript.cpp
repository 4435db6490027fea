// transcript PROGRAM CASES [PAGE] [GoogleTest flags]: one test per case of the transcript table
// CASES (the format is described in support/cases.hpp). Each runs the built PROGRAM on the
// case's input through a pipe and compares its standard output, standard error and exit status
// byte for byte; a case with a stdout+stderr block is run again with both streams on one pipe
// and compared with that, and a case whose input is "<<< stdin crlf" is run again with a
// carriage return before each newline of its input and compared with the same output. GoogleTest
// shows a line diff of a stream that differs.
//
// Given the program's manual page PAGE, one more test holds the page's example (see
// support/page_example.hpp) to the case marked @example: the same typed input, the same output
// as a screen shows it, and a normal end. So the example a learner reads is a dialogue the
// tests run.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "cases.hpp"
#include "escaped.hpp"
#include "page_example.hpp"
#include "process.hpp"
#include "text.hpp"

using namespace test_support;

namespace {

class Transcript : public testing::Test {
public:
    Transcript(std::string program, std::string table, Case c)
        : program_(std::move(program)), table_(std::move(table)), case_(std::move(c))
    {}

    void TestBody() override
    {
        // Every failure names the case's place in the table.
        testing::ScopedTrace trace(table_.c_str(), case_.line, case_.name);
        Options options;
        options.input = case_.input;
        options.closed_input = case_.closed_input;
        Result r = run_program(program_, options);
        ASSERT_EQ(r.how, "") << "the program did not end by itself";
        EXPECT_EQ(case_.out, r.out) << "standard output";
        EXPECT_EQ(case_.err, r.err) << "standard error";
        EXPECT_EQ(case_.status, r.status) << "exit status";
        if (case_.crlf) {
            Options crlf = options;
            crlf.input = crlf_line_ends(case_.input);
            Result w = run_program(program_, crlf);
            ASSERT_EQ(w.how, "") << "the program did not end by itself on CR LF line ends";
            EXPECT_EQ(case_.out, w.out) << "standard output, the input's lines ended by CR LF";
            EXPECT_EQ(case_.err, w.err) << "standard error, the input's lines ended by CR LF";
            EXPECT_EQ(case_.status, w.status) << "exit status, the input's lines ended by CR LF";
        }
        if (!case_.combined) return;
        options.output = Output::shared;
        Result shared = run_program(program_, options);
        ASSERT_EQ(shared.how, "") << "the program did not end by itself on one descriptor";
        EXPECT_EQ(*case_.combined, shared.out) << "standard output and error on one descriptor";
        EXPECT_EQ(case_.status, shared.status) << "exit status with both streams on one descriptor";
    }

private:
    std::string program_, table_;
    Case case_;
};

// The manual page's example is the marked case, as a screen shows it.
class PageExampleTest : public testing::Test {
public:
    PageExampleTest(std::string program, std::string page, const Case* c)
        : program_(std::move(program)), page_(std::move(page)), case_(c)
    {}

    void TestBody() override
    {
        ASSERT_NE(case_, nullptr) << "no case of the table is marked @example for " << page_;
        std::string text;
        ASSERT_TRUE(read_file(page_, text)) << "cannot read " << page_;
        PageExample example;
        std::string error = read_page_example(text, example);
        ASSERT_EQ(error, "") << page_;
        testing::ScopedTrace trace(page_.c_str(), example.line, "the page's example");
        EXPECT_EQ(example.command, "console-course " + program_) << "the command the example types";
        EXPECT_EQ(example.input, case_->input) << "what the example types";
        EXPECT_EQ(example.output, screen_text(case_->out)) << "what the example shows";
        EXPECT_EQ(case_->err, "") << "the example's case writes on standard error";
        EXPECT_EQ(case_->status, 0) << "the example's case ends with a status of its own";
        EXPECT_FALSE(case_->closed_input) << "the example's case has no standard input";
    }

private:
    std::string program_, page_;
    const Case* case_;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: transcript PROGRAM CASES [PAGE] [GoogleTest flags]\n");
        return 2;
    }
    const std::string program = argv[1], table = argv[2], page = argc == 4 ? argv[3] : "";
    std::vector<Case> cases;
    try {
        cases = read_cases(table);
    } catch (const TableError& e) {
        std::fprintf(stderr, "transcript: %s\n", e.what());
        return 2;
    }
    if (cases.empty()) {
        std::fprintf(stderr, "transcript: no cases in %s\n", table.c_str());
        return 2;
    }
    // The suite is the program, each test a case, named after it as GoogleTest's names allow.
    const std::string suite = test_name(program.substr(program.find_last_of('/') + 1));
    std::set<std::string> names;
    for (const Case& c : cases) {
        std::string name = test_name(c.name);
        if (!names.insert(name).second) name += "_line" + std::to_string(c.line);
        names.insert(name);
        testing::RegisterTest(
            suite.c_str(), name.c_str(), nullptr, nullptr, table.c_str(), c.line,
            [=]() -> testing::Test* { return new Transcript(program, table, c); });
    }
    if (!page.empty()) {
        // The cases live until RUN_ALL_TESTS returns.
        const Case* example = nullptr;
        for (const Case& c : cases)
            if (c.example) example = &c;
        const std::string name = program.substr(program.find_last_of('/') + 1);
        testing::RegisterTest(
            suite.c_str(), "manual_page_example", nullptr, nullptr, page.c_str(), 1,
            [=]() -> testing::Test* { return new PageExampleTest(name, page, example); });
    }
    return RUN_ALL_TESTS();
}
