// Formatted reading: %d, %f, %c and %s, in the manner of the course's scanf.
#include <cfloat>
#include <cstdint>
#include <cstdlib>

#include "decimal.hpp"
#include "io.hpp"
#include "streams.hpp"

namespace console::detail {

namespace {

// The character k places ahead (k below lookahead), or -1 at the end of the input.
int peek(std::size_t k = 0)
{
    if (in.pos + k < in.len) return static_cast<unsigned char>(in.buf[in.pos + k]);
    return fill_input(k);
}

// Passes over n characters already seen with peek.
void advance(std::size_t n = 1) { in.pos += n; }

bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

void skip_space()
{
    while (is_space(peek())) advance();
}

// %d: an optional sign, then digits; the low 16 bits of the exact value, however long.
// A sign without a digit behind it is no number, and nothing of it is taken.
Scan::Outcome read_integer(Integer& target)
{
    skip_space();
    int c = peek();
    if (c < 0) return Scan::end_of_input;
    std::size_t k = (c == '+' || c == '-') ? 1 : 0;
    if (!is_digit(peek(k))) return Scan::not_a_number;
    bool negative = c == '-';
    advance(k);
    std::uint16_t v = 0;
    for (int d; is_digit(d = peek()); advance()) {
        v = static_cast<std::uint16_t>(v * 10u + static_cast<unsigned>(d - '0'));
    }
    if (negative) v = static_cast<std::uint16_t>(0u - v);
    target = wrap_low16(v);
    return Scan::complete;
}

// Whether float operations round to single precision, with no wider intermediate.
constexpr bool exact_float_arithmetic = FLT_EVAL_METHOD == 0;

// 10^0 to 10^10, all exact in single precision (5^10 is below 2^24).
constexpr float powers_of_ten[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                   1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// A number as people type it, such as 47.13, correctly rounded, or -1 when it is not short:
// its digits and the power of ten are both exact in single precision, so that one
// multiplication or division rounds the value once, correctly.
float short_decimal(const char* text, int n, long long scale)
{
    if (!exact_float_arithmetic || n > 8 || scale < -10 || scale > 10) return -1;
    std::uint32_t digits = 0;
    for (int d = 0; d < n; ++d) digits = digits * 10u + static_cast<std::uint32_t>(text[d] - '0');
    if (digits > (1u << 24)) return -1;
    float m = static_cast<float>(digits);
    return scale < 0 ? m / powers_of_ten[-scale] : m * powers_of_ten[scale];
}

// "e" and the exponent, with its NUL, behind the digits of a number for strtof.
void append_exponent(char* p, long long e)
{
    *p++ = 'e';
    char digits[24];
    char* end = digits + sizeof digits;
    for (const char* d = decimal(e, end); d < end;) *p++ = *d++;
    *p = '\0';
}

// %f: an optional sign, digits with an optional point and fraction, an optional exponent,
// correctly rounded to single precision. An exponent marker without digits behind it is not
// part of the number. Only the first significant digits are kept, with a sticky digit for the
// rest, which is enough to round exactly; so is saturating the exponent.
Scan::Outcome read_real(Real& target)
{
    skip_space();
    int c = peek();
    if (c < 0) return Scan::end_of_input;
    std::size_t k = (c == '+' || c == '-') ? 1 : 0;
    int first = peek(k);
    if (!is_digit(first) && !(first == '.' && is_digit(peek(k + 1)))) return Scan::not_a_number;
    bool negative = c == '-';
    advance(k);

    constexpr int kept_digits = 800;
    char text[kept_digits + 32];
    int n = 0;
    bool sticky = false;
    long long scale = 0; // the value is (digits in text) * 10^scale
    auto digit = [&](int d, bool fraction) {
        if (n == 0 && d == '0') {
            if (fraction) --scale;
        } else if (n < kept_digits) {
            text[n++] = static_cast<char>(d);
            if (fraction) --scale;
        } else {
            if (d != '0') sticky = true;
            if (!fraction) ++scale;
        }
    };
    for (int d; is_digit(d = peek()); advance()) digit(d, false);
    if (peek() == '.') {
        advance();
        for (int d; is_digit(d = peek()); advance()) digit(d, true);
    }
    int e = peek();
    if (e == 'e' || e == 'E') {
        int s = peek(1);
        std::size_t j = (s == '+' || s == '-') ? 2 : 1;
        if (is_digit(peek(j))) {
            advance(j);
            long long exponent = 0;
            for (int d; is_digit(d = peek()); advance()) {
                if (exponent < 1000000000) exponent = exponent * 10 + (d - '0');
            }
            scale += s == '-' ? -exponent : exponent;
        }
    }

    float v = 0.0f;
    if (n > 0) v = short_decimal(text, n, scale);
    if (v < 0) {
        if (sticky) {
            text[n++] = '1';
            --scale;
        }
        if (scale > 99999) scale = 99999;
        if (scale < -99999) scale = -99999;
        append_exponent(text + n, scale);
        v = std::strtof(text, nullptr);
    }
    if (negative) v = -v;
    if (!__builtin_isfinite(v)) fp_fault(FpKind::overflow);
    target = Real::from_float(v);
    return Scan::complete;
}

// %s: the word up to the next white space, into a buffer of the given size with its NUL.
// A word that does not fit is refused before a byte lands outside the buffer.
Scan::Outcome read_word(char* buf, int capacity)
{
    skip_space();
    if (peek() < 0) return Scan::end_of_input;
    int n = 0;
    for (int c; (c = peek()) >= 0 && !is_space(c); advance()) {
        if (n == capacity - 1) fail_word_too_long(capacity - 1);
        buf[n++] = static_cast<char>(c);
    }
    buf[n] = '\0';
    return Scan::complete;
}

} // namespace

Scan vscan(const char* f, const ReadArg* args)
{
    begin_read();
    Scan s;
    for (const char* c = f; *c; c += 2, ++args) {
        switch (c[1]) {
        case 'd': s.outcome = read_integer(*static_cast<Integer*>(args->target)); break;
        case 'f': s.outcome = read_real(*static_cast<Real*>(args->target)); break;
        case 's': s.outcome = read_word(static_cast<char*>(args->target), args->capacity); break;
        case 'c': {
            int ch = peek();
            if (ch < 0) {
                s.outcome = Scan::end_of_input;
            } else {
                *static_cast<char*>(args->target) = static_cast<char>(ch);
                advance();
            }
            break;
        }
        }
        if (s.outcome != Scan::complete) return s;
    }
    return s;
}

[[noreturn]] void fail_scan(Scan s)
{
    if (s.outcome != Scan::not_a_number) fail_end_of_input();
    // The offending text is still unread: show it up to the next white space, as at most 40
    // characters on the screen. Nothing typed may act on the terminal the report is shown on:
    // a control character is shown in caret notation (ESC as ^[), a byte that begins no valid
    // UTF-8 character as \xHH; a valid character is itself.
    constexpr std::size_t shown_at_most = 40;
    char text[4 * shown_at_most];
    std::size_t n = 0, shown = 0;
    auto put = [&](const char* what, std::size_t bytes, std::size_t width) {
        if (shown + width > shown_at_most) return false;
        for (std::size_t k = 0; k < bytes; ++k) text[n++] = what[k];
        shown += width;
        return true;
    };
    static const char hex[] = "0123456789abcdef";
    for (std::size_t at = 0;;) {
        int c = peek(at);
        if (c < 0 || is_space(c)) break;
        auto byte = static_cast<unsigned char>(c);
        std::size_t length = byte < 0x80                    ? 1
                             : byte >= 0xc2 && byte <= 0xdf ? 2
                             : byte >= 0xe0 && byte <= 0xef ? 3
                             : byte >= 0xf0 && byte <= 0xf4 ? 4
                                                            : 0;
        bool valid = length > 1;
        for (std::size_t k = 1; valid && k < length; ++k) {
            int next = peek(at + k);
            valid = next >= 0x80 && next <= 0xbf;
            // No overlong form, surrogate or code point beyond U+10FFFF.
            if (k == 1 && next >= 0) {
                if (byte == 0xe0 && next < 0xa0) valid = false;
                if (byte == 0xed && next > 0x9f) valid = false;
                if (byte == 0xf0 && next < 0x90) valid = false;
                if (byte == 0xf4 && next > 0x8f) valid = false;
            }
        }
        bool fits = true;
        if (byte < 0x20 || byte == 0x7f) {
            const char caret[] = {'^', static_cast<char>(byte == 0x7f ? '?' : byte + 0x40)};
            fits = put(caret, 2, 2);
            ++at;
        } else if (byte < 0x80) {
            fits = put(reinterpret_cast<const char*>(&byte), 1, 1);
            ++at;
        } else if (valid) {
            char sequence[4];
            for (std::size_t k = 0; k < length; ++k) sequence[k] = static_cast<char>(peek(at + k));
            fits = put(sequence, length, 1);
            at += length;
        } else {
            const char escaped[] = {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
            fits = put(escaped, 4, 4);
            ++at;
        }
        if (!fits) break;
    }
    fail_not_a_number(text, n);
}

} // namespace console::detail

namespace console {

#if CONSOLE_CALL_SITES
Scan scan_initial(char& c, int line)
{
    detail::note_read(line);
#else
Scan scan_initial(char& c)
{
#endif
    detail::begin_read();
    detail::skip_space();
    int first = detail::peek();
    if (first < 0) return {Scan::end_of_input};
    c = static_cast<char>(first);
    for (int ch; (ch = detail::peek()) >= 0 && !detail::is_space(ch);) detail::advance();
    return {Scan::complete};
}

#if CONSOLE_CALL_SITES
void discard_line(int line)
{
    detail::note_read(line);
#else
void discard_line()
{
#endif
    detail::begin_read();
    for (int c; (c = detail::peek()) >= 0;) {
        detail::advance();
        if (c == '\n') break;
    }
}

} // namespace console
