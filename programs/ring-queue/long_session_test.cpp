// Long ring-queue sessions: hundreds of menu choices piped in one piece, checked against a
// model of the queue and its dialogue kept here, apart from the program. The sessions lean
// towards filling the ring for a while and then towards draining it, so that the full and
// empty reports and the wrap of both indexes come up many times.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

#include "run_program.hpp"

namespace {

const std::string menu_text =
    "\n\n1.Insert an Element\n2.Delete an Element\n3.Display The elements\n4.Exit\n";
const std::string farewell = "\n\nBYE BYE\n\n\n\n";

// A small fixed generator, so that every run sees the same sessions.
struct Random {
    std::uint32_t state;
    std::uint32_t next()
    {
        state = state * 1664525u + 1013904225u;
        return state >> 8;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

// How a choice may be typed: the text and the choice it stands for (16-bit wrap included).
struct Typed {
    const char* text;
    int choice;
};
const Typed inserts[] = {{"1", 1}, {"01", 1}, {"+1", 1}, {"65537", 1}};
const Typed deletes[] = {{"2", 2}, {"002", 2}, {"-65534", 2}};
const Typed displays[] = {{"3", 3}, {"+03", 3}, {"131075", 3}};
const Typed unknowns[] = {{"0", 0}, {"5", 5}, {"-1", -1}, {"65536", 0}, {"32767", 32767}, {"-4", -4}};
// Lines that are no number at all; each goes whole, whatever follows on it.
const char* const junk[] = {"abc", "x 1 2", "-", "+q", "?3", "- 1", "one two three", "\x80\xff"};
// Elements are typed as words; only the first Character counts. No white space can be one.
const std::string element_chars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?#$&*()[]{}<>.,;:'\"/\\|~^_=+-@%"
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

template <class T, std::size_t N>
const T& pick(Random& rnd, const T (&list)[N])
{
    return list[rnd.below(static_cast<int>(N))];
}

std::string word(Random& rnd)
{
    std::string w;
    int n = 1 + (rnd.below(4) == 0 ? rnd.below(6) : 0);
    for (int k = 0; k < n; ++k) {
        w += element_chars[static_cast<std::size_t>(rnd.below(static_cast<int>(element_chars.size())))];
    }
    return w;
}

// How the session stops after its operations.
enum class Ending { choice_4, end_at_choice, end_at_element, junk_then_end, text_after_4 };

Model session(std::uint32_t seed, int operations, Ending ending)
{
    Random rnd{seed};
    Model m;
    m.expected = menu_text + "\nEnter ur Choice\n:";
    bool filling = true;
    for (int op = 0; op < operations; ++op) {
        if (op % 40 == 0) filling = !filling;
        int roll = rnd.below(100);
        int insert_share = filling ? 60 : 25;
        // Junk swallows the rest of its line, so whatever follows it starts a line of its own.
        const char* after = rnd.below(5) == 0 ? " " : "\n";
        if (roll < insert_share) {
            m.input += pick(rnd, inserts).text;
            // The element may follow on the same line or on the next one.
            m.input += rnd.below(2) ? " " : "\n";
            std::string w = word(rnd);
            m.insert(w[0], w);
        } else if (roll < 88) {
            m.input += pick(rnd, deletes).text;
            m.del();
        } else if (roll < 94) {
            m.input += pick(rnd, displays).text;
            m.display();
        } else if (roll < 97) {
            m.input += pick(rnd, unknowns).text;
            m.expected += "\nUNKNOWN OPTION\n";
        } else {
            m.input += pick(rnd, junk);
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

std::size_t first_difference(const std::string& a, const std::string& b)
{
    std::size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    return k;
}

std::string around(const std::string& s, std::size_t at)
{
    std::size_t from = at > 60 ? at - 60 : 0;
    std::string part = s.substr(from, 120), shown;
    for (char c : part) {
        if (c == '\n') shown += "\\n";
        else if (c == '\t') shown += "\\t";
        else shown += c;
    }
    return shown;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: long_session_test PROGRAM\n");
        return 2;
    }
    struct Plan {
        std::uint32_t seed;
        int operations;
        Ending ending;
        const char* name;
    };
    const Plan plans[] = {
        {1, 600, Ending::choice_4, "600 operations, then 4"},
        {2, 400, Ending::end_at_choice, "400 operations, then the end of the input at a choice"},
        {3, 400, Ending::end_at_element, "400 operations, then the end of the input at an element"},
        {4, 300, Ending::junk_then_end, "300 operations, then text and the end of the input"},
        {5, 500, Ending::text_after_4, "500 operations, then 4 with more input behind it"},
    };

    int passed = 0, failed = 0;
    for (const Plan& plan : plans) {
        Model m = session(plan.seed, plan.operations, plan.ending);
        testing_support::Result r = testing_support::run_program(argv[1], m.input);
        bool ok = r.how.empty() && r.status == 0 && r.err.empty() && r.out == m.expected;
        // A session that never met a full or an empty queue would prove little.
        bool covered = m.full > 0 && m.empty > 0 && m.accepted >= 10;
        if (ok && covered) {
            ++passed;
            continue;
        }
        ++failed;
        std::printf("FAIL %s\n", plan.name);
        if (!covered) std::printf("  the session met %d full and %d empty reports\n", m.full, m.empty);
        if (!r.how.empty()) std::printf("  %s\n", r.how.c_str());
        if (r.status != 0) std::printf("  exit status %d\n", r.status);
        if (!r.err.empty()) std::printf("  stderr: %s\n", r.err.c_str());
        if (r.out != m.expected) {
            std::size_t k = first_difference(r.out, m.expected);
            std::printf("  stdout differs at byte %zu\n  expected: ...%s\n  actual:   ...%s\n", k,
                        around(m.expected, k).c_str(), around(r.out, k).c_str());
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
