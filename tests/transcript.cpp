// transcript PROGRAM CASES [GoogleTest flags]: one test per case of the transcript table CASES
// (the format is described in support/cases.hpp). Each runs the built PROGRAM on the case's
// input through a pipe and compares its standard output, standard error and exit status byte
// for byte; a case with a stdout+stderr block is run again with both streams on one pipe and
// compared with that. GoogleTest shows a line diff of a stream that differs.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "cases.hpp"
#include "escaped.hpp"
#include "process.hpp"

using namespace test_support;

namespace {

class Transcript : public testing::Test {
public:
    Transcript(std::string program, std::string table, Case c)
        : program_(std::move(program)), table_(std::move(table)), case_(std::move(c))
    {
    }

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

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: transcript PROGRAM CASES [GoogleTest flags]\n");
        return 2;
    }
    const std::string program = argv[1], table = argv[2];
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
        testing::RegisterTest(suite.c_str(), name.c_str(), nullptr, nullptr, table.c_str(), c.line,
                              [=]() -> testing::Test* { return new Transcript(program, table, c); });
    }
    return RUN_ALL_TESTS();
}
