// Long ring-queue sessions: hundreds of menu choices piped in one piece, checked against a
// model of the queue and its dialogue kept here, apart from the program. The sessions lean
// towards filling the ring for a while and then towards draining it, so that the full and
// empty reports and the wrap of both indexes come up many times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>

#include "escaped.hpp"
#include "process.hpp"
#include "programs.hpp"
#include "random.hpp"

using namespace test_support;

namespace {

const std::string menu_text =
    "\n\n1.Insert an Element\n2.Delete an Element\n3.Display The elements\n4.Exit\n";
const std::string farewell = "\n\nBYE BYE\n\n\n\n";

// How a choice may be typed: the text and the choice it stands for (16-bit wrap included).
struct Typed {
    const char* text;
    int choice;
};
const Typed inserts[] = {{"1", 1}, {"01", 1}, {"+1", 1}, {"65537", 1}};
const Typed deletes[] = {{"2", 2}, {"002", 2}, {"-65534", 2}};
const Typed displays[] = {{"3", 3}, {"+03", 3}, {"131075", 3}};
const Typed unknowns[] = {{"0", 0},     {"5", 5},         {"-1", -1},
                          {"65536", 0}, {"32767", 32767}, {"-4", -4}};
// Lines that are no number at all; each goes whole, whatever follows on it.
const char* const junk[] = {"abc", "x 1 2", "-", "+q", "?3", "- 1", "one two three", "\x80\xff"};
// Elements are typed as words; only the first Character counts. No white space can be one.
const std::string element_chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?"
                                  "#$&*()[]{}<>.,;:'\"/\\|~^_=+-@%"
                                  "\xe9\xa0\x7f";

// The queue as the user sees it: at most nine Characters, oldest first.
struct Model {
    std::deque<char> q;
    std::string input, expected;
    int full = 0, empty = 0, accepted = 0;

    void prompt() { expected += menu_text + "\nEnter Ur Choice\n:"; }

    void insert(char first, const std::string& word)
    {
        if (q.size() == 9) {
            ++full;
            expected += "\nQUEUE IS FULL\n";
            return; // nothing is read: the word is not typed
        }
        expected += "\nEnter the Element\n";
        input += word;
        q.push_back(first);
        ++accepted;
    }
    void del()
    {
        if (q.empty()) {
            ++empty;
            expected += "\nQUEUE IS EMPTY\n";
            return;
        }
        expected += "\nThe Deleted Element is ";
        expected += q.front();
        expected += "\n";
        q.pop_front();
    }
    void display()
    {
        if (q.empty()) {
            ++empty;
            expected += "\nThe QUEUE IS EMPTY\n";
            return;
        }
        for (char c : q) {
            expected += "\n|\t";
            expected += c;
            expected += "\t|";
        }
    }
};

std::string word(Random& rnd)
{
    std::string w;
    unsigned n = 1 + (rnd.below(4) == 0 ? rnd.below(6) : 0);
    for (unsigned k = 0; k < n; ++k)
        w += element_chars[rnd.below(static_cast<unsigned>(element_chars.size()))];
    return w;
}

// How the session stops after its operations.
enum class Ending { choice_4, end_at_choice, end_at_element, junk_then_end, text_after_4 };

Model session(std::uint64_t seed, int operations, Ending ending)
{
    Random rnd{seed};
    Model m;
    m.expected = menu_text + "\nEnter ur Choice\n:";
    bool filling = true;
    for (int op = 0; op < operations; ++op) {
        if (op % 40 == 0) filling = !filling;
        unsigned roll = rnd.below(100);
        unsigned insert_share = filling ? 60 : 25;
        // Junk swallows the rest of its line, so whatever follows it starts a line of its own.
        const char* after = rnd.below(5) == 0 ? " " : "\n";
        if (roll < insert_share) {
            m.input += rnd.pick(inserts).text;
            // The element may follow on the same line or on the next one.
            m.input += rnd.below(2) ? " " : "\n";
            std::string w = word(rnd);
            m.insert(w[0], w);
        } else if (roll < 88) {
            m.input += rnd.pick(deletes).text;
            m.del();
        } else if (roll < 94) {
            m.input += rnd.pick(displays).text;
            m.display();
        } else if (roll < 97) {
            m.input += rnd.pick(unknowns).text;
            m.expected += "\nUNKNOWN OPTION\n";
        } else {
            m.input += rnd.pick(junk);
            m.expected += "\nUNKNOWN OPTION\n";
            after = "\n";
        }
        m.input += after;
        m.prompt();
    }

    switch (ending) {
    case Ending::choice_4: m.input += "4\n"; break;
    case Ending::end_at_choice: break;
    case Ending::end_at_element:
        m.input += "1\n";
        if (m.q.size() == 9) {
            m.expected += "\nQUEUE IS FULL\n";
        } else {
            m.expected += "\nEnter the Element\n";
        }
        m.prompt();
        break;
    case Ending::junk_then_end:
        m.input += "zz";
        m.expected += "\nUNKNOWN OPTION\n";
        m.prompt();
        break;
    case Ending::text_after_4: m.input += "4\n1 a\n3\n"; break;
    }
    m.expected += farewell;
    return m;
}

struct Plan {
    std::uint64_t seed;
    int operations;
    Ending ending;
    const char* name;
};

const Plan plans[] = {
    {1, 600, Ending::choice_4, "600_operations_then_4"},
    {2, 400, Ending::end_at_choice, "400_operations_then_the_end_of_the_input_at_a_choice"},
    {3, 400, Ending::end_at_element, "400_operations_then_the_end_of_the_input_at_an_element"},
    {4, 300, Ending::junk_then_end, "300_operations_then_text_and_the_end_of_the_input"},
    {5, 500, Ending::text_after_4, "500_operations_then_4_with_more_input_behind_it"},
};

class LongSession : public testing::TestWithParam<Plan> {};

TEST_P(LongSession, FollowsTheModelOfTheQueue)
{
    const Plan& plan = GetParam();
    Model m = session(plan.seed, plan.operations, plan.ending);
    // A session that never met a full or an empty queue would prove little.
    EXPECT_GT(m.full, 0);
    EXPECT_GT(m.empty, 0);
    EXPECT_GE(m.accepted, 10);
    Options options;
    options.input = m.input;
    Result r = run_program(program_path("ring-queue"), options);
    ASSERT_EQ(r.how, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    if (r.out == m.expected) return;
    // Hundreds of menus: the text around the first difference says more than a diff.
    std::size_t k =
        std::mismatch(m.expected.begin(), m.expected.end(), r.out.begin(), r.out.end()).first -
        m.expected.begin();
    std::size_t from = k > 60 ? k - 60 : 0;
    ADD_FAILURE() << "stdout differs at byte " << k << "\n  expected: ..."
                  << escaped(m.expected.substr(from, 120)) << "\n  actual:   ..."
                  << escaped(r.out.substr(from, 120));
}

INSTANTIATE_TEST_SUITE_P(Sessions, LongSession, testing::ValuesIn(plans),
                         [](const testing::TestParamInfo<Plan>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
