// The console reads: %d, %f, %c and %s, what they skip, accept, store and leave unread.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <console>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include "harness.hpp"
#include "streams.hpp"

using namespace console;
using console_test::Outcome;
using console_test::own_error;
using console_test::run;

namespace {

// Runs body on input and returns what it printed.
std::string printed(const std::string& input, const std::function<void()>& body)
{
    Outcome o = run(body, input);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
    return o.out;
}

// A read's outcome as a number to print: 0 complete, 1 end of input, 2 not a number.
Integer outcome(Scan s) { return static_cast<int>(s.outcome); }

// Reads one %d and prints what was stored (99 when nothing was), then the next character.
std::string integer_read(const std::string& input)
{
    return printed(input, [] {
        Integer v = 99;
        Scan s = scan("%d", v);
        char next = '#';
        scan("%c", next);
        print("%d %d %c", v, outcome(s), next);
    });
}

TEST(ReadInteger, StoresTheLowSixteenBitsOfTheExactValue)
{
    struct {
        const char* input;
        const char* shown; // value, outcome (0 complete, 1 end, 2 not a number), next character
    } cases[] = {
        {"5\n", "5 0 \n"},
        {"  \t\n -32768\n", "-32768 0 \n"},
        {"\r\n\v\f 12\r\n", "12 0 \r"}, // every white space, a carriage return included
        {"+7 ", "7 0  "},
        {"40000\n", "-25536 0 \n"},
        {"70000\n", "4464 0 \n"},
        {"-40000\n", "25536 0 \n"},
        {"123456789012345678901234567890\n", "2770 0 \n"},
        {"0007x", "7 0 x"},
        {"12abc", "12 0 a"},
        {"-0\n", "0 0 \n"},
    };
    for (auto c : cases) EXPECT_EQ(integer_read(c.input), c.shown) << c.input;
}

TEST(ReadInteger, AFailedConversionStoresNothingAndLeavesTheTextUnread)
{
    EXPECT_EQ(integer_read("abc"), "99 2 a");
    EXPECT_EQ(integer_read("-x"), "99 2 -");
    EXPECT_EQ(integer_read("+ 5"), "99 2 +");
    EXPECT_EQ(integer_read(".5"), "99 2 .");
    EXPECT_EQ(integer_read(""), "99 1 #");
    EXPECT_EQ(integer_read("  \n "), "99 1 #");
    // The next read meets the same text and fails the same way.
    EXPECT_EQ(printed("abc\n",
                      [] {
                          Integer a = 1, b = 2;
                          Scan s1 = scan("%d", a);
                          Scan s2 = scan("%d", b);
                          print("%d %d %d %d", a, b, outcome(s1), outcome(s2));
                      }),
              "1 2 2 2");
}

TEST(ReadInteger, TwoConversionsTakeValuesOnOneLineOrTwo)
{
    auto pair = [](const std::string& input) {
        return printed(input, [] {
            Integer a = 0, b = 0;
            Scan s = scan("%d%d", a, b);
            print("%d %d %d", a, b, outcome(s));
        });
    };
    EXPECT_EQ(pair("3 4\n"), "3 4 0");
    EXPECT_EQ(pair("3\n4\n"), "3 4 0");
    EXPECT_EQ(pair("3 x\n"), "3 0 2");
    EXPECT_EQ(pair("x 4\n"), "0 0 2");
}

TEST(ReadCharacter, TakesTheVeryNextCharacterEvenALineEnd)
{
    EXPECT_EQ(printed("12\nx",
                      [] {
                          Integer n;
                          char c = '#';
                          read("%d", n);
                          read("%c", c);
                          print("[%c]", c);
                      }),
              "[\n]");
    EXPECT_EQ(printed(" +",
                      [] {
                          char c = '#';
                          read("%c", c);
                          print("[%c]", c);
                      }),
              "[ ]");
}

std::string real_read(const std::string& input)
{
    return printed(input, [] {
        Real v = 99.0;
        Scan s = scan("%f", v);
        char next = '#';
        scan("%c", next);
        char shown[64];
        std::snprintf(shown, sizeof shown, "%a %d %c", static_cast<double>(v.value()), s.outcome,
                      next);
        print("%s", Text<64>(shown));
    });
}

std::string hex(float f)
{
    char s[32];
    std::snprintf(s, sizeof s, "%a", static_cast<double>(f));
    return s;
}

TEST(ReadReal, AcceptsTheCommonSpellings)
{
    struct {
        const char* input;
        float value;
        char next;
    } cases[] = {
        {"2.5\n", 2.5f, '\n'},        {"5 ", 5.0f, ' '},
        {".5\n", 0.5f, '\n'},         {"5.\n", 5.0f, '\n'},
        {"-1.25e2\n", -125.0f, '\n'}, {"1E-2\n", 0.01f, '\n'},
        {"+3e+1x", 30.0f, 'x'},       {"0.1\n", 0.1f, '\n'},
        {"1e\n", 1.0f, 'e'},          {"1e+\n", 1.0f, 'e'},
        {"7.5.5", 7.5f, '.'},         {"1e-50\n", 0.0f, '\n'},
    };
    for (auto c : cases) {
        EXPECT_EQ(real_read(c.input), hex(c.value) + " 0 " + c.next) << c.input;
    }
    // "1e+" leaves both characters of the unfinished exponent.
    EXPECT_EQ(printed("1e+x",
                      [] {
                          Real v;
                          char e, s;
                          read("%f%c%c", v, e, s);
                          print("%f %c%c", v, e, s);
                      }),
              "1.000000 e+");
}

TEST(ReadReal, RoundsCorrectlyToSinglePrecision)
{
    EXPECT_EQ(real_read("16777217\n"), hex(16777216.0f) + " 0 \n"); // a tie goes to even
    EXPECT_EQ(real_read("16777219\n"), hex(16777220.0f) + " 0 \n");
    EXPECT_EQ(real_read("3.4028235e38\n"), hex(FLT_MAX) + " 0 \n");
    EXPECT_EQ(real_read("1.4e-45\n"), hex(std::nextafter(0.0f, 1.0f)) + " 0 \n");
    // Just above the tie, though the difference shows only after 900 digits.
    EXPECT_EQ(real_read("16777217." + std::string(900, '0') + "1\n"), hex(16777218.0f) + " 0 \n");
    EXPECT_EQ(real_read(std::string(1000, '0') + "16777217\n"), hex(16777216.0f) + " 0 \n");
    EXPECT_EQ(real_read("0." + std::string(2000, '0') + "1\n"), hex(0.0f) + " 0 \n");
    EXPECT_EQ(real_read("-0\n"), hex(-0.0f) + " 0 \n");
}

// A value halfway between two Reals is told from one a hair off it only by its last digits,
// however many there are.
TEST(ReadReal, AValueNearAHalfwayPointIsRoundedByAllItsDigits)
{
    // 8 + 2^-21, halfway between 8 and the next Real, in 22 digits.
    const std::string half = "8.000000476837158203125";
    const std::string eight = hex(8.0f) + " 0 \n", next = hex(std::nextafter(8.0f, 9.0f)) + " 0 \n";
    EXPECT_EQ(real_read(half + "\n"), eight); // a tie goes to even
    EXPECT_EQ(real_read(half + "001\n"), next);
    EXPECT_EQ(real_read("8.000000476837158203124999\n"), eight);
    EXPECT_EQ(real_read(half + std::string(300, '0') + "1\n"), next);
    EXPECT_EQ(real_read("8.000000476837158203124" + std::string(300, '9') + "\n"), eight);
    // Zeros before the first significant digit are not digits of the value.
    EXPECT_EQ(real_read("0." + std::string(1000, '0') + "8000000476837158203125001e1001\n"), next);
    // 5 * 2^-150, halfway between the denormals 2 * 2^-149 and 3 * 2^-149, in 106 digits.
    const std::string denormal = "3.50324616081204267730932395822479032820065485469128942939267070"
                                 "9724477706714651503716595470905303955078125";
    const std::string two = hex(2 * std::nextafter(0.0f, 1.0f)) + " 0 \n";
    const std::string three = hex(3 * std::nextafter(0.0f, 1.0f)) + " 0 \n";
    EXPECT_EQ(real_read(denormal + "e-45\n"), two);
    EXPECT_EQ(real_read(denormal + "001e-45\n"), three);
    EXPECT_EQ(real_read(denormal.substr(0, denormal.size() - 1) + "4999e-45\n"), two);
}

TEST(ReadReal, ATypedValueBeyondTheSingleRangeIsTheOverflowFault)
{
    const Outcome overflow{"prompt:", "Floating point error: Overflow.\n", 1};
    auto body = [] {
        print("prompt:");
        Real v;
        read("%f", v);
    };
    EXPECT_EQ(run(body, "1e39\n"), overflow);
    EXPECT_EQ(run(body, "-3.5e38\n"), overflow);
    EXPECT_EQ(run(body, "1" + std::string(50, '0') + "\n"), overflow);
    EXPECT_EQ(run(body, "1e999999999999999999\n"), overflow);
}

TEST(ReadReal, AFailedConversionStoresNothing)
{
    EXPECT_EQ(real_read("abc"), hex(99.0f) + " 2 a");
    EXPECT_EQ(real_read("."), hex(99.0f) + " 2 .");
    EXPECT_EQ(real_read("-.x"), hex(99.0f) + " 2 -");
    EXPECT_EQ(real_read("e5"), hex(99.0f) + " 2 e");
    EXPECT_EQ(real_read(""), hex(99.0f) + " 1 #");
    EXPECT_EQ(printed("1 2 x 4\n",
                      [] {
                          Real a = 9.0, b = 9.0, c = 9.0, d = 9.0;
                          Scan s = scan("%f%f%f%f", a, b, c, d);
                          print("%f %f %f %f %d", a, b, c, d, outcome(s));
                      }),
              "1.000000 2.000000 9.000000 9.000000 2");
}

TEST(ReadWord, TakesOneWordUpToWhiteSpace)
{
    EXPECT_EQ(printed("  hello world\n",
                      [] {
                          Text<6> a, b;
                          read("%s", a);
                          read("%s", b);
                          print("[%s][%s]", a, b);
                      }),
              "[hello][world]");
}

TEST(ReadWord, AWordLongerThanTheBufferIsRefused)
{
    auto body = [] {
        print("name:");
        Text<6> a;
        read("%s", a);
        print("%s", a);
    };
    EXPECT_EQ(run(body, "hello\n"), (Outcome{"name:hello", "", 0}));
    EXPECT_EQ(run(body, "helloo\n"),
              (Outcome{"name:", own_error("word longer than 5 characters"), 2}));
    EXPECT_EQ(run(body, std::string(100000, 'w')),
              (Outcome{"name:", own_error("word longer than 5 characters"), 2}));
}

TEST(ReadWord, EndOfInputStoresNothing)
{
    EXPECT_EQ(printed(" \n",
                      [] {
                          Text<4> a("abc");
                          Scan s = scan("%s", a);
                          print("%s %d", a, outcome(s));
                      }),
              "abc 1");
}

TEST(ReadHelpers, TheInitialOfAWordAndTheRestOfALine)
{
    EXPECT_EQ(printed("  xyz 12\n",
                      [] {
                          char c = '#';
                          Integer n;
                          scan_initial(c);
                          read("%d", n);
                          print("%c %d", c, n);
                      }),
              "x 12");
    auto after_the_line = [](const std::string& input) {
        return printed(input, [] {
            Integer n;
            discard_line();
            read("%d", n);
            print("%d", n);
        });
    };
    EXPECT_EQ(after_the_line("abc def\n12\n"), "12");
    // A NUL is text like any other: the 7 behind it goes with the line.
    using namespace std::string_literals;
    EXPECT_EQ(after_the_line("ab\0 7\n12\n"s), "12");
    EXPECT_EQ(printed("",
                      [] {
                          char c = '#';
                          Scan s = scan_initial(c);
                          discard_line();
                          print("%c %d", c, outcome(s));
                      }),
              "# 1");
}

TEST(ReadErrors, ReadEndsTheProgramWithItsOwnErrorKeepingTheOutput)
{
    auto body = [] {
        print("Enter n:");
        Integer n;
        read("%d", n);
        print("not reached");
    };
    EXPECT_EQ(run(body, "abc def\n"), (Outcome{"Enter n:", own_error("not a number: abc"), 2}));
    EXPECT_EQ(run(body, "  -x\n"), (Outcome{"Enter n:", own_error("not a number: -x"), 2}));
    EXPECT_EQ(run(body, "+\n"), (Outcome{"Enter n:", own_error("not a number: +"), 2}));
    EXPECT_EQ(run(body, ""), (Outcome{"Enter n:", own_error("unexpected end of input"), 2}));
    EXPECT_EQ(run(body, std::string(100, 'q')),
              (Outcome{"Enter n:", own_error("not a number: " + std::string(40, 'q')), 2}));
    auto reals = [] {
        Real a, b;
        read("%f%f", a, b);
    };
    EXPECT_EQ(run(reals, "1.5 .x\n"), (Outcome{"", own_error("not a number: .x"), 2}));
    EXPECT_EQ(run(reals, "1.5"), (Outcome{"", own_error("unexpected end of input"), 2}));
}

TEST(ReadErrors, AnInputThatCannotBeReadIsNoEndOfInput)
{
    // The input is taken away once the first number is read: closed, or a directory in its
    // place. Whatever the read, even one that could go on without a value, the program ends
    // with its own error after all of its output.
    auto reads_after = [](void (*take_away)()) {
        return [take_away] {
            Integer n, m = 7;
            read("%d", n);
            print("got %d\nnext:", n);
            take_away();
            scan("%d", m);
            print("not reached %d", m);
        };
    };
    EXPECT_EQ(run(reads_after([] { close(console::detail::in_fd); }), "5\n"),
              (Outcome{"got 5\nnext:", own_error("read error: Bad file descriptor"), 2}));
    EXPECT_EQ(
        run(reads_after([] { dup2(open("/", O_RDONLY | O_DIRECTORY), console::detail::in_fd); }),
            "5\n"),
        (Outcome{"got 5\nnext:", own_error("read error: Is a directory"), 2}));
}

// The input of the test below: it comes with the fifth alarm, so that the alarms before it, and
// that one, find the read waiting.
int alarm_input = -1;
volatile std::sig_atomic_t alarms = 0;

void on_alarm(int)
{
    alarms = alarms + 1;
    if (alarms == 5) (void)!write(alarm_input, "5\n", 2);
}

TEST(ReadInput, AReadWaitingForInputGoesOnAfterASignalThatIsHandled)
{
    // The handler is installed without SA_RESTART: the system ends the waiting read at each
    // alarm, and the library reads again.
    EXPECT_EQ(run([] {
                  int p[2];
                  if (pipe(p) != 0) return;
                  alarm_input = p[1];
                  struct sigaction action {};
                  action.sa_handler = on_alarm;
                  sigemptyset(&action.sa_mask);
                  sigaction(SIGALRM, &action, nullptr);
                  const itimerval every_20_ms{{0, 20000}, {0, 20000}}, off{};
                  setitimer(ITIMER_REAL, &every_20_ms, nullptr);
                  console::detail::use_descriptors(p[0], 1, 2);
                  Integer n;
                  read("%d", n);
                  setitimer(ITIMER_REAL, &off, nullptr);
                  print("%d", n);
              }),
              (Outcome{"5", "", 0}));
}

TEST(ReadInput, HugeInputsAreReadInConstantMemory)
{
    // Ten million blanks, then a number longer than the input buffer.
    std::string input(10'000'000, ' ');
    input += std::string(200'000, '9') + " 7\n";
    EXPECT_EQ(printed(input,
                      [] {
                          Integer a, b;
                          read("%d%d", a, b);
                          print("%d %d", a, b);
                      }),
              "-1 7"); // 10^200000 - 1 is -1 modulo 65536
}

} // namespace
