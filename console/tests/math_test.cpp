// cos, log, exp and pow: the results, and the error reports with their error results.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <console>

#include <sys/mman.h>
#include <unistd.h>

#include "harness.hpp"
#include "streams.hpp"

using namespace console;
using console_test::Outcome;
using console_test::run;

namespace {

// Calls f in this process with the standard error on a memory file; returns the report.
std::string report_of(Extended (*f)(), long double* value)
{
    // The report lands in a memory file because f runs in this process, not in a child. So f must
    // return: a fault would end the whole test binary.
    int err = memfd_create("math-test", 0);
    console::detail::use_descriptors(0, 1, err);
    *value = f().raw();
    // The standard descriptors come back before err is closed, so that the library is not left
    // writing to a closed one.
    console::detail::use_descriptors(0, 1, 2);
    std::string report(256, '\0');
    // Writing the report moved the file's offset to its end; pread starts at 0 whatever the offset
    // is. A report beyond 256 bytes would be cut.
    ssize_t n = pread(err, report.data(), report.size(), 0);
    // A failed read (-1) and an empty file both give an empty report.
    report.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    close(err);
    return report;
}

// The result is a long double so that values a double cannot hold, such as 2^4095, are compared
// exactly.
struct Case {
    const char* name;
    Extended (*call)();
    const char* report;
    long double result; // NAN: any NaN
};

TEST(Math, ErrorReportsAndErrorResults)
{
    // Where pow goes through log and exp, the report names the inner function: 4096 * log 2 is
    // about 2839, far above the 709.78 or so that exp can take, so exp reports. An underflow stays
    // silent and gives 0, and the sign for a negative base comes from the parity of the exponent.
    const Case cases[] = {
        {"log(0)", [] { return console::log(0.0); }, "log: SING error\n", -DBL_MAX},
        {"log(-0)", [] { return console::log(-0.0); }, "log: SING error\n", -DBL_MAX},
        {"log(-1)", [] { return console::log(-1.0); }, "log: DOMAIN error\n", NAN},
        {"log(inf)", [] { return console::log(Extended::from_raw(INFINITY)); },
         "log: OVERFLOW error\n", DBL_MAX},
        {"log(1)", [] { return console::log(1.0); }, "", 0.0L},
        {"exp(710)", [] { return console::exp(710.0); }, "exp: OVERFLOW error\n", DBL_MAX},
        {"exp(-710)", [] { return console::exp(-710.0); }, "", 0.0L},
        {"exp(0)", [] { return console::exp(0.0); }, "", 1.0L},
        {"pow(0,0)", [] { return console::pow(Integer(0), Integer(0)); }, "pow: DOMAIN error\n",
         1.0L},
        {"pow(0,-1)", [] { return console::pow(Integer(0), Integer(-1)); }, "pow: DOMAIN error\n",
         DBL_MAX},
        {"pow(0,3)", [] { return console::pow(Integer(0), Integer(3)); }, "", 0.0L},
        {"pow(5,0)", [] { return console::pow(Integer(5), Integer(0)); }, "", 1.0L},
        {"pow(2,10)", [] { return console::pow(Integer(2), Integer(10)); }, "", 1024.0L},
        {"pow(2,-1)", [] { return console::pow(Integer(2), Integer(-1)); }, "", 0.5L},
        {"pow(-2,3)", [] { return console::pow(Integer(-2), Integer(3)); }, "", -8.0L},
        // Exact only with a 64-bit significand: repeated squaring in extended precision.
        {"pow(3,39)", [] { return console::pow(Integer(3), Integer(39)); }, "",
         4052555153018976267.0L},
        {"pow(2,4095)", [] { return console::pow(Integer(2), Integer(4095)); }, "", 0x1p4095L},
        // From 4096 on, exp(y log |x|).
        {"pow(2,4096)", [] { return console::pow(Integer(2), Integer(4096)); },
         "exp: OVERFLOW error\n", DBL_MAX},
        {"pow(-1,4097)", [] { return console::pow(Integer(-1), Integer(4097)); }, "", -1.0L},
        {"pow(-1,4096)", [] { return console::pow(Integer(-1), Integer(4096)); }, "", 1.0L},
        {"pow(-8,0.5)", [] { return console::pow(-8.0, 0.5); }, "log: DOMAIN error\n", NAN},
        {"pow(0.5,5000)", [] { return console::pow(0.5, 5000.0); }, "", 0.0L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        long double v;
        EXPECT_EQ(report_of(c.call, &v), c.report);
        // A NaN is unequal even to itself, so it needs a check of its own.
        if (std::isnan(c.result)) {
            EXPECT_TRUE(std::isnan(v));
        } else {
            EXPECT_EQ(v, c.result);
        }
    }
}

TEST(Math, OrdinaryArgumentsGiveTheUsualValues)
{
    EXPECT_NEAR(static_cast<double>(console::pow(2.0, 0.5).raw()), std::sqrt(2.0), 1e-15);
    // Doubles just below 1 lie about 1.1e-16 apart, so this tolerance accepts only the very same
    // double; the other two allow a few steps.
    EXPECT_NEAR(static_cast<double>(console::log(Real(2.0)).raw()), std::log(2.0), 1e-16);
    EXPECT_NEAR(static_cast<double>(console::exp(1.0).raw()), std::exp(1.0), 1e-15);
    // The angle of 32 degrees with pi taken as 3.14, stored as a Real, then its cosine.
    Real a = 0.558222234249115;
    // The assignment rounds the cosine to single precision, which is why an exact comparison with
    // a float literal holds.
    a = cos(a);
    EXPECT_EQ(a.value(), 0.8481981f);
}

TEST(Math, ARepeatedSquareBeyondTheExtendedRangeIsTheOverflowFault)
{
    // About 2^61425, where the extended range ends near 2^16384. The exponent 4095 is the last one
    // that is squared repeatedly; from 4096 on, exp would report the overflow and go on.
    EXPECT_EQ(run([] { (void)console::pow(Integer(32767), Integer(4095)); }),
              (Outcome{"", "Floating point error: Overflow.\n", 1}));
}

TEST(Math, AReportComesAfterTheOutputAlreadyCommitted)
{
    // The report does not end the program: the unfinished "partial" is kept, the next print
    // completes its line, and the status is 0.
    Outcome o = run([] {
        print("x=\n");
        print("partial");
        (void)console::log(0.0);
        print(" line\n");
    });
    EXPECT_EQ(o, (Outcome{"x=\npartial line\n", "log: SING error\n", 0}));
}

} // namespace
