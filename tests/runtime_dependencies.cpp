// Each program loads no C++ standard library at run time and contains none of its stream
// classes: ldd lists no libstdc++, and nm finds no iostream symbol, defined or wanted.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "process.hpp"
#include "programs.hpp"

using namespace test_support;

namespace {

bool installed(const char* tool) { return run(Command::line({"sh", "-c", std::string("command -v ") + tool})).status == 0; }

class RuntimeDependencies : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizers' run-time libraries are a dependency of this build";
#endif
        for (const char* tool : {"ldd", "nm"}) {
            if (!installed(tool)) GTEST_SKIP() << tool << " is not installed (Debian: libc-bin, binutils)";
        }
    }
};

TEST_P(RuntimeDependencies, NoCxxLibraryAndNoStreams)
{
    const std::string path = program_path(GetParam());
    Result ldd = run(Command::line({"ldd", path}));
    ASSERT_EQ(ldd.status, 0) << ldd.err;
    EXPECT_EQ(ldd.out.find("libstdc++"), std::string::npos) << ldd.out;

    static const std::regex streams(
        R"(std::(basic_(i|o|io)stream|basic_(stream|file|string)buf|basic_(i|o)?stringstream)"
        R"(|ios_base|w?cin|w?cout|w?cerr|w?clog)\b)");
    for (const char* table : {"", "-D"}) {
        std::vector<std::string> argv = {"nm", "-C"};
        if (*table) argv.push_back(table);
        argv.push_back(path);
        Result nm = run(Command::line(argv));
        // A program without dynamic symbols makes nm -D say so; its static table is still read.
        std::smatch found;
        EXPECT_FALSE(std::regex_search(nm.out, found, streams)) << "nm " << table << " finds " << found.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, RuntimeDependencies, testing::ValuesIn(programs()),
                         [](const testing::TestParamInfo<std::string>& p) { return test_name(p.param); });

} // namespace
