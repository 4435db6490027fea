// Which floating-point fault a program reports, and when: the first operation that faults
// decides, whatever later operations on its infinity or NaN would raise, and the report comes
// before anything the program would do after that operation. Each case is built so that
// deciding late (at the store, or from the flags an expression leaves behind) gives another
// report than deciding at the operation.
#include <gtest/gtest.h>

#include <cmath>
#include <console>
#include <functional>

#include "harness.hpp"

using namespace console;
using console_test::Outcome;
using console_test::run;

namespace {

Outcome fault(const char* out, const char* kind)
{
    return {out, std::string("Floating point error: ") + kind + ".\n", 1};
}

// A value the compiler cannot know, as a typed one, so that no operation is done in advance.
Extended opaque(double d)
{
    volatile double v = d;
    return Extended(v);
}

// 10^3000: finite in the extended range, beyond double; its square leaves the extended range.
Extended huge()
{
    Extended x = opaque(1e300);
    for (int k = 1; k < 10; ++k) x = x * 1e300;
    return x;
}

struct Case {
    const char* name;
    std::function<void()> body;
    Outcome expected;
};

TEST(FaultOrder, TheFirstFaultingOperationNamesTheKind)
{
    const Case cases[] = {
        // 1/0 is infinite and 0 * inf is invalid: the division came first.
        {"divide by zero, then invalid",
         [] {
             Real r = (opaque(1.0) / opaque(0.0)) * 0.0;
             (void)r;
         },
         fault("", "Divide by 0")},
        // The overflow's infinity minus itself is invalid, and times zero too.
        {"overflow, then invalid",
         [] {
             Extended h = huge();
             Real r = h * h - h * h;
             (void)r;
         },
         fault("", "Overflow")},
        {"overflow, then times zero",
         [] {
             Real r = (huge() * huge()) * 0.0;
             (void)r;
         },
         fault("", "Overflow")},
        // A NaN dividend makes a zero divisor no fault: the invalid operation before it decides.
        {"invalid, then divided by zero",
         [] {
             Extended inf = opaque(INFINITY);
             Real r = (inf - inf) / opaque(0.0);
             (void)r;
         },
         fault("", "Domain")},
        // Truncating an infinity to an Integer is invalid; the overflow that made it came first.
        {"overflow, then the conversion to Integer", [] { (void)Integer(huge() * huge()); },
         fault("", "Overflow")},
        // pow squares its base in extended precision; the first square that overflows decides,
        // though its infinity times zero would be invalid.
        {"overflow inside pow",
         [] {
             Real r = pow(opaque(1e10), opaque(1000.0)) * 0.0;
             (void)r;
         },
         fault("", "Overflow")},
        // A math function's argument beyond the double range, before the function runs.
        {"overflow on the way into log",
         [] {
             Real r = log(opaque(1e300) * 1e300) * 0.0;
             (void)r;
         },
         fault("", "Overflow")},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.body), c.expected) << c.name;
}

TEST(FaultOrder, TheReportComesBeforeWhatFollowsTheFaultingOperation)
{
    const Case cases[] = {
        {"an overflow in an expression that is stored later",
         [] {
             print("before\n");
             Extended e = huge() * huge();
             print("after\n");
             Real r = e * 0.0;
             (void)r;
         },
         fault("before\n", "Overflow")},
        // The store's own overflow: the Real keeps its old value, which must not be printed.
        {"a store beyond the single range",
         [] {
             Real q = opaque(6.0);
             print("before %f\n", q);
             q = opaque(2.0) * 1e38 * 10.0;
             print("after %f\n", q);
         },
         fault("before 6.000000\n", "Overflow")},
        {"a math function's argument beyond the double range",
         [] {
             print("before\n");
             Extended e = log(opaque(1e300) * 1e300);
             print("after\n");
             Real r = e;
             (void)r;
         },
         fault("before\n", "Overflow")},
        // A NaN operand is no fault until it is stored.
        {"a NaN from log, stored after a print",
         [] {
             Extended e = log(opaque(-1.0)) * 2.0 + 1.0;
             print("still going\n");
             Real r = e;
             (void)r;
         },
         {"still going\n", "log: DOMAIN error\nFloating point error: Domain.\n", 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.body), c.expected) << c.name;
}

// Comparisons are quiet: a NaN is unordered, and comparing it is no fault.
TEST(FaultOrder, ComparingANaNIsNoFault)
{
    Outcome o = run([] {
        Extended nan = log(opaque(-1.0));
        bool ordered = nan < 1.0 || nan > 1.0 || nan <= 1.0 || nan >= 1.0 || nan == nan;
        if (!ordered) print("unordered\n");
        if ((nan <=> Extended(0.0)) == std::partial_ordering::unordered) print("unordered\n");
    });
    EXPECT_EQ(o, (Outcome{"unordered\nunordered\n", "log: DOMAIN error\n", 0}));
}

// The math functions' own error results go on without a fault, however large: exp's overflow
// gives the largest double, which times zero is a plain zero.
TEST(FaultOrder, AMathFunctionsErrorResultIsNoFault)
{
    Outcome o = run([] {
        Real r = exp(opaque(1000.0)) * 0.0;
        Real s = pow(opaque(2.0), opaque(5000.0)) * 0.0;
        print("%f %f\n", r, s);
    });
    EXPECT_EQ(o, (Outcome{"0.000000 0.000000\n", "exp: OVERFLOW error\nexp: OVERFLOW error\n", 0}));
}

} // namespace
