// Each program loads no C++ standard library at run time and contains none of its stream
// classes: ldd lists no libstdc++ (a statically linked program loads nothing at all), and nm
// finds no iostream symbol, defined or wanted.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "escaped.hpp"
#include "process.hpp"
#include "programs.hpp"

using namespace test_support;

namespace {

bool installed(const char* tool)
{
    return run(Command::line({"sh", "-c", std::string("command -v ") + tool})).status == 0;
}

class RuntimeDependencies : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        for (const char* tool : {"ldd", "nm"}) {
            if (!installed(tool))
                GTEST_SKIP() << tool << " is not installed (Debian: libc-bin, binutils)";
        }
    }
};

TEST_P(RuntimeDependencies, NoCxxLibraryAndNoStreams)
{
    const std::string path = program_path(GetParam());
    Result ldd = run(Command::line({"ldd", path}));
    const bool is_static =
        (ldd.out + ldd.err).find("not a dynamic executable") != std::string::npos;
    if (!is_static) {
        ASSERT_EQ(ldd.status, 0) << ldd.err;
        EXPECT_EQ(ldd.out.find("libstdc++"), std::string::npos) << ldd.out;
    }

    static const std::regex streams(
        R"(std::(basic_(i|o|io)stream|basic_(stream|file|string)buf|basic_(i|o)?stringstream)"
        R"(|ios_base|w?cin|w?cout|w?cerr|w?clog)\b)");
    for (const char* table : {"", "-D"}) {
        std::vector<std::string> argv = {"nm", "-C"};
        if (*table) argv.push_back(table);
        argv.push_back(path);
        Result nm = run(Command::line(argv));
        // A line at a time: the regex engine recurses along its text.
        std::size_t start = 0;
        for (std::size_t end; (end = nm.out.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string line = nm.out.substr(start, end - start);
            EXPECT_FALSE(std::regex_search(line, streams)) << "nm " << table << ": " << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, RuntimeDependencies, testing::ValuesIn(programs()),
                         [](const testing::TestParamInfo<std::string>& p) {
                             return test_name(p.param);
                         });

} // namespace
