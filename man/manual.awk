# manual.awk: the manual pages and the README's list of programs, all made from the same
# sources, so that they cannot drift apart: each program's manual.txt, and the first line of
# its main.cpp ("// NAME: what it does", which ./run lists too and which becomes the page's
# NAME line and the program's line in the overview).
#
# A manual.txt is a few '#' comment lines, then sections, each opened by a line that begins
# with '@':
#   @group TEXT    the heading the program is listed under (README and overview)
#   @summary       one paragraph: the README's entry after the bold name, and the opening of
#                  the page's DESCRIPTION
#   @description   more paragraphs, for the page only (optional)
#   @exit          items "N: text", one for each exit status other than 0 that the program
#                  can end with, saying when
#   @notes         paragraphs on what users may find surprising (optional)
#   @example       a session as the screen shows it, line for line up to the next '@' line or
#                  the end of the file. Output is spelled as in cases.txt (\t a tab, \\ a
#                  backslash, a lone \ at the end of the last line for output that ends
#                  without a newline); what the user types, ending the line with Enter, is in
#                  braces at the end of its line: ":{ab+}". It must be one of the program's
#                  cases, which mode "example" checks.
# Text is written as in markdown: `literal` (bold on the page), **bold**, *placeholder*
# (italic on the page), paragraphs separated by blank lines, and a few non-ASCII signs (see
# glyph below) that the page spells in ASCII on a plain terminal.
#
# Modes (awk -v mode=MODE -v version=V -f manual.awk FILE...):
#   page      NAME/main.cpp NAME/manual.txt              the page NAME.1, on standard output
#   overview  README.md console-course.txt, then main.cpp and manual.txt of each program:
#             the page console-course.7 (its faults and bad input sections are README's)
#   readme    main.cpp and manual.txt of each program    the README's list of programs
#   example   NAME/main.cpp NAME/manual.txt NAME/cases.txt
#             prints the case that the example is, or fails saying what the example shows

BEGIN {
    n = 0              # programs read so far; program 0 is the overview's own source
    failed = 0
    width = 96         # README lines, in characters
    # Signs that a plain terminal lacks: the page defines a string for each (see preamble).
    glyph["²"] = "\\*[sup2]"
    glyph["⁴"] = "\\*[sup4]"
    glyph["×"] = "\\*[times]"
    glyph["°"] = "\\*[degree]"
    glyph["π"] = "\\*[pi]"
    glyph["√"] = "\\*[sqrt]"
    glyph["…"] = "\\*[dots]"
    glyph["−"] = "\\-"
}

function fail(message) {
    printf "%s:%d: %s\n", FILENAME, FNR, message > "/dev/stderr"
    failed = 1
    exit 1
}

function folder(path) {
    sub(/\/[^\/]*$/, "", path)
    sub(/^.*\//, "", path)
    return path
}

function trim(s) {
    gsub(/[ \t]+/, " ", s)
    sub(/^ /, "", s)
    sub(/ $/, "", s)
    return s
}

# ---- reading ----------------------------------------------------------------------------

FNR == 1 {
    file = FILENAME
    sub(/^.*\//, "", file)
    section = ""
    block = ""
}

file == "main.cpp" {
    if (FNR == 1) {
        if ($0 !~ /^\/\/ [a-z][a-z0-9-]*: ./)
            fail("the first line should be \"// NAME: what the program does\"")
        n++
        line = $0
        sub(/^\/\/ /, "", line)
        name[n] = line
        sub(/:.*/, "", name[n])
        sub(/^[^:]*: */, "", line)
        sub(/\.$/, "", line)
        what[n] = line
        if (folder(FILENAME) != name[n] && folder(FILENAME) != "")
            fail("the program " name[n] " is in the folder " folder(FILENAME))
    }
    next
}

file == "manual.txt" || file == "console-course.txt" {
    if (file == "manual.txt" && (n == 0 || folder(FILENAME) != name[n]))
        fail("read after the main.cpp of its own program")
    p = file == "manual.txt" ? n : 0
    if (section == "" && /^#/) next
    if (/^@/) {
        section = $1
        sub(/^@/, "", section)
        if (section !~ /^(group|summary|description|exit|notes|example)$/)
            fail("no section @" section)
        if ((p, section) in seen) fail("a second @" section)
        seen[p, section] = 1
        if (section == "group") group[p] = trim(substr($0, 7))
        lines[p, section] = 0
        next
    }
    if (section == "") fail("text before the first section")
    if (section == "group") {
        if ($0 != "") fail("@group takes its text on its own line")
        next
    }
    lines[p, section]++
    text[p, section, lines[p, section]] = $0
    next
}

file == "cases.txt" {
    case_folder = folder(FILENAME)
    # The transcript table (tests/support/cases.hpp): a block runs from its header to the next
    # line that begins with "===", "<<<" or ">>>"; "#" comments and blank lines stand between
    # cases. A template's lines are kept, and a case made from it reads them with its values.
    if (/^--- template /) {
        defined_template = $3; sub(/:$/, "", defined_template)
        template_parameters[defined_template] = substr($0, index($0, ":") + 1)
        template_lines[defined_template] = 0
        next
    }
    if (defined_template != "") {
        template_line[defined_template, ++template_lines[defined_template]] = $0
        if (/^>>> status/) defined_template = ""
        next
    }
    if (/^--- /) { fill_template($0); next }
    case_text($0)
    next
}

file == "README.md" {
    if (/^## /) { heading = substr($0, 4); next }
    if (heading == "Arithmetic faults" || heading == "Bad input") {
        readme_lines[heading]++
        readme_text[heading, readme_lines[heading]] = $0
    }
    next
}

{ fail("not a file this script reads") }

# ---- streams as cases.txt spells them ---------------------------------------------------

function fill_template(use,    name, n, names, values, k, i, s) {
    name = substr(use, 5, index(use, ":") - 5)
    n = split(template_parameters[name], names, "|")
    split(substr(use, index(use, ":") + 1), values, "|")
    for (k = 1; k <= template_lines[name]; k++) {
        s = template_line[name, k]
        for (i = 1; i <= n; i++) s = replaced(s, "{" stripped(names[i]) "}", stripped(values[i]))
        case_text(s)
    }
}

function case_text(s,    status_words) {
    if (s ~ /^===/) { cases++; case_name[cases] = substr(s, 5); case_line[cases] = FNR; block = ""; return }
    if (s ~ /^<<< stdin/) { block = "in"; if (s ~ /closed/) closed[cases] = 1; return }
    if (s ~ /^>>> stdout\+stderr$/) { block = ""; return }
    if (s ~ /^>>> stdout/) { block = "out"; return }
    if (s ~ /^>>> stderr/) { block = "err"; return }
    if (s ~ /^>>> status/) { split(s, status_words, " "); status[cases] = status_words[3]; block = ""; return }
    if (s ~ /^(<<<|>>>)/) fail("an unknown block header")
    if (block != "") stream[cases, block] = stream[cases, block] spelled_line(s)
}

function stripped(s) {
    sub(/^[ \t]+/, "", s)
    sub(/[ \t]+$/, "", s)
    return s
}

# s with every "from" replaced by "to", taken as they stand.
function replaced(s, from, to,    at, out) {
    out = ""
    while ((at = index(s, from)) > 0) {
        out = out substr(s, 1, at - 1) to
        s = substr(s, at + length(from))
    }
    return out s
}

# A spelled line with its newline, or without it when it ends in a lone backslash.
function ends_without_newline(s,    k) {
    k = 0
    while (k < length(s) && substr(s, length(s) - k, 1) == "\\") k++
    return k % 2 == 1
}

function spelled_line(s) {
    return ends_without_newline(s) ? substr(s, 1, length(s) - 1) : s "\n"
}

function typed_at(s,    k) {
    if (s !~ /\}$/) return 0
    for (k = length(s) - 1; k > 0; k--) if (substr(s, k, 1) == "{") return k
    return 0
}

# The example's input and output, as cases.txt would spell them.
function example_streams(p,    k, s, t) {
    example_in = ""
    example_out = ""
    for (k = 1; k <= lines[p, "example"]; k++) {
        s = text[p, "example", k]
        t = typed_at(s)
        if (t) {
            example_out = example_out substr(s, 1, t - 1)
            example_in = example_in substr(s, t + 1, length(s) - t - 1) "\n"
        } else {
            if (ends_without_newline(s) && k < lines[p, "example"])
                fail("only the example's last line may end without a newline")
            example_out = example_out spelled_line(s)
        }
    }
}

# ---- roff -------------------------------------------------------------------------------

# One character of text for the page: backslashes and hyphens escaped, the listed signs
# replaced by their strings. Sets used to the number of bytes it took.
function roff_char(s, i,    c) {
    used = 1
    c = substr(s, i, 1)
    if (c == "\\") return "\\e"
    if (c == "-") return "\\-"
    if (c ~ /[ -~]/) return c
    used = 2
    if (substr(s, i, 2) in glyph) return glyph[substr(s, i, 2)]
    used = 3
    if (substr(s, i, 3) in glyph) return glyph[substr(s, i, 3)]
    fail("no spelling on the page for the character at \"" substr(s, i, 12) "\"")
}

# Protects a line that would otherwise be taken for a request.
function roff_line(s) {
    return s ~ /^[.']/ ? "\\&" s : s
}

function plain(s,    out, i) {
    out = ""
    for (i = 1; i <= length(s); i += used) out = out roff_char(s, i)
    return roff_line(out)
}

function font(code, bold, italic) {
    return code || bold ? "\\fB" : italic ? "\\fI" : "\\fR"
}

# Whether the marker of LENGTH characters at I opens (a non-blank follows) or, when OPEN,
# closes (a non-blank precedes) an emphasis; a "*" between blanks is a plain asterisk.
function flanking(s, i, length_, open) {
    if (open) return i > 1 && substr(s, i - 1, 1) != " "
    return substr(s, i + length_, 1) !~ /^( |)$/
}

# A paragraph's text with its markup: `literal`, **bold** and *placeholder*.
function marked(s,    out, i, c, code, bold, italic) {
    out = ""
    code = bold = italic = 0
    for (i = 1; i <= length(s); i += used) {
        c = substr(s, i, 1)
        used = 1
        if (c == "`") {
            code = !code
            out = out font(code, bold, italic)
        } else if (c == "*" && !code && substr(s, i + 1, 1) == "*" && flanking(s, i, 2, bold)) {
            bold = !bold
            out = out font(code, bold, italic)
            used = 2
        } else if (c == "*" && !code && flanking(s, i, 1, italic)) {
            italic = !italic
            out = out font(code, bold, italic)
        } else if (c == " " && code) {
            out = out "\\ "
        } else {
            out = out roff_char(s, i)
        }
    }
    if (code || bold || italic) fail("unclosed markup in \"" s "\"")
    return roff_line(out)
}

# The paragraphs of a section: "" between them.
function paragraphs(p, section,    k, s, count) {
    count = 0
    s = ""
    for (k = 1; k <= lines[p, section] + 1; k++) {
        if (k > lines[p, section] || text[p, section, k] ~ /^[ \t]*$/) {
            if (s != "") par[++count] = trim(s)
            s = ""
        } else {
            s = s " " text[p, section, k]
        }
    }
    return count
}

function print_paragraphs(p, section,    count, k) {
    count = paragraphs(p, section)
    for (k = 1; k <= count; k++) {
        print ".PP"
        print marked(par[k])
    }
}

# Exit items "N: text" become tagged paragraphs.
function print_exit(p,    count, k, s) {
    count = paragraphs(p, "exit")
    for (k = 1; k <= count; k++) {
        s = par[k]
        if (s !~ /^[0-9]: /) fail("an @exit item begins \"N: \"")
        print ".TP"
        print ".B " substr(s, 1, 1)
        print marked(substr(s, 4))
    }
}

# A markdown section of README.md: paragraphs and "- " lists with indented continuations.
function print_markdown(heading,    k, s, kind, count) {
    s = ""
    kind = ""
    for (k = 1; k <= readme_lines[heading] + 1; k++) {
        line = k <= readme_lines[heading] ? readme_text[heading, k] : ""
        if (line ~ /^[ \t]*$/ || line ~ /^- / || (kind == "item" && line !~ /^  /)) {
            if (s != "") {
                print kind == "item" ? ".IP \\(bu 2" : ".PP"
                print marked(trim(s))
                count++
            }
            s = ""
            kind = ""
        }
        if (line ~ /^- /) {
            kind = "item"
            s = substr(line, 3)
        } else if (line !~ /^[ \t]*$/) {
            if (kind == "") kind = "paragraph"
            s = s " " line
        }
    }
    if (!count) fail("README.md has no section \"" heading "\"")
}

function expand_tabs(s, column,    out, i, c) {
    out = ""
    for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "\t") {
            do { out = out " "; column++ } while (column % 8)
        } else {
            out = out c
            column++
        }
    }
    expanded_column = column
    return out
}

# A spelled line of output as the screen shows it.
function unspelled(s,    out, i, c) {
    out = ""
    for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "\\") {
            c = substr(s, ++i, 1)
            if (c == "t") c = "\t"
            else if (c != "\\") fail("the page cannot show \\" c " in an example")
        }
        out = out c
    }
    return out
}

function print_example(p,    k, last, s, t, shown, typed, noeol, out, i) {
    print ".SH EXAMPLES"
    print "A session at a terminal; what the user types is in bold."
    print ".PP"
    print ".RS 4"
    print ".EX"
    print "$ \\fB" plain(name[p]) "\\fR"
    last = lines[p, "example"]
    while (last > 0 && text[p, "example", last] == "") last--
    for (k = 1; k <= last; k++) {
        s = text[p, "example", k]
        t = typed_at(s)
        typed = t ? substr(s, t + 1, length(s) - t - 1) : ""
        shown = t ? substr(s, 1, t - 1) : s
        noeol = !t && ends_without_newline(s)
        if (noeol) shown = substr(shown, 1, length(shown) - 1)
        shown = expand_tabs(unspelled(shown), 0)
        out = ""
        for (i = 1; i <= length(shown); i += used) out = out roff_char(shown, i)
        if (t) out = out "\\fB" plain(expand_tabs(typed, expanded_column)) "\\fR"
        # Output that ends without a newline leaves the shell's prompt on its line.
        if (noeol) out = out "$"
        print out == "" ? "\\&" : roff_line(out)
    }
    print ".EE"
    print ".RE"
}

function preamble(title, section) {
    print ".\\\" Made by man/manual.awk from the sources named there; edit those, not this."
    printf ".TH %s %s \"\" \"console\\-course %s\" \"Console course\"\n", plain(toupper(title)), section, version
    print ".\\\" Ragged right, and no word broken: the pages quote literal text."
    print ".ad l"
    print ".nh"
    print ".\\\" A plain terminal lacks these signs and gets them spelled in ASCII."
    print ".ie '\\*[.T]'utf8' \\{\\"
    print ".  ds sup2 \\[u00B2]"
    print ".  ds sup4 \\[u2074]"
    print ".  ds times \\[u00D7]"
    print ".  ds degree \\[u00B0]"
    print ".  ds pi \\[u03C0]"
    print ".  ds sqrt \\[u221A]"
    print ".  ds dots \\[u2026]"
    print ".\\}"
    print ".el \\{\\"
    print ".  ds sup2 ^2"
    print ".  ds sup4 ^4"
    print ".  ds times x"
    print ".  ds degree \" degrees"
    print ".  ds pi pi"
    print ".  ds sqrt sqrt"
    print ".  ds dots ..."
    print ".\\}"
}

function check_program(p) {
    if (!(p in group) || group[p] == "") fail(name[p] ": no @group")
    if (paragraphs(p, "summary") != 1) fail(name[p] ": @summary must be one paragraph")
    if (!((p, "exit") in seen)) fail(name[p] ": no @exit")
    if (!lines[p, "example"]) fail(name[p] ": no @example")
}

function page(p) {
    check_program(p)
    preamble(name[p], 1)
    print ".SH NAME"
    print plain(name[p] " - " what[p])
    print ".SH SYNOPSIS"
    print ".B " plain(name[p])
    print ".SH DESCRIPTION"
    paragraphs(p, "summary")
    print ".B " plain(name[p])
    print marked(par[1])
    print_paragraphs(p, "description")
    print ".PP"
    print ".B " plain(name[p])
    print "takes no options and ignores any arguments."
    print "Its dialogue runs on standard input and standard output, typed or piped in;"
    print "its error and fault reports go to standard error."
    print ".SH EXIT STATUS"
    print ".TP"
    print ".B 0"
    print "The dialogue ran to its end."
    print_exit(p)
    if (lines[p, "notes"]) {
        print ".SH NOTES"
        print_paragraphs(p, "notes")
    }
    print_example(p)
    print ".SH SEE ALSO"
    print ".BR console\\-course (7)"
}

function overview(    p, g) {
    if (paragraphs(0, "summary") != 1) fail("console-course.txt: @summary must be one paragraph")
    preamble("console-course", 7)
    print ".SH NAME"
    print "console\\-course \\- " marked(par[1])
    print ".SH DESCRIPTION"
    print_paragraphs(0, "description")
    print ".SH PROGRAMS"
    g = ""
    for (p = 1; p <= n; p++) {
        check_program(p)
        if (group[p] != g) {
            g = group[p]
            print ".SS " plain(g)
        }
        print ".TP"
        print ".BR " plain(name[p]) " (1)"
        print plain(what[p])
    }
    print ".SH ARITHMETIC FAULTS"
    print_markdown("Arithmetic faults")
    print ".SH BAD INPUT"
    print_markdown("Bad input")
    print ".SH EXIT STATUS"
    print_exit(0)
    if (lines[0, "notes"]) {
        print ".SH NOTES"
        print_paragraphs(0, "notes")
    }
    print ".SH SEE ALSO"
    for (p = 1; p <= n; p++) print ".BR " plain(name[p]) " (1)" (p < n ? "," : "")
}

# ---- README -----------------------------------------------------------------------------

# Words, with a `literal` that holds blanks kept whole.
function words(s,    count, k, w, all, open) {
    all = split(trim(s), w, " ")
    count = 0
    open = 0
    for (k = 1; k <= all; k++) {
        if (open) word[count] = word[count] " " w[k]
        else word[++count] = w[k]
        if (gsub(/`/, "`", w[k]) % 2) open = !open
    }
    return count
}

# The length of a UTF-8 text in characters: the bytes less those that continue a character.
function characters(s,    t) {
    t = s
    return length(s) - gsub(/[\200-\277]/, "", t)
}

# A list entry wrapped to the README's width. A continuation line never starts with a word
# that markdown would take for the start of a list, a heading or a quote.
function entry(p,    count, k, out, lead) {
    paragraphs(p, "summary")
    count = words(par[1])
    out = "- **" name[p] "**"
    for (k = 1; k <= count; k++) {
        lead = word[k] ~ /^([-+*]|[0-9]+[.)])$/ || word[k] ~ /^[#>]/
        if (characters(out) + 1 + characters(word[k]) > width && !lead) {
            print out
            out = " "
        }
        out = out " " word[k]
    }
    print out
}

function readme(    p, g) {
    g = ""
    for (p = 1; p <= n; p++) {
        check_program(p)
        if (group[p] != g) {
            g = group[p]
            print ""
            print g ":"
            print ""
        }
        entry(p)
    }
    print ""
}

# ---- the example against the cases -----------------------------------------------------

function example(    c) {
    check_program(1)
    if (!cases) fail("no cases read")
    if (case_folder != name[1]) fail("the cases are those of " case_folder)
    example_streams(1)
    for (c = 1; c <= cases; c++) {
        if (stream[c, "in"] == example_in && stream[c, "out"] == example_out &&
            stream[c, "err"] == "" && (status[c] == "" || status[c] == 0) && !closed[c]) {
            printf "%s: the example is the case \"%s\" (cases.txt line %d)\n", name[1], case_name[c], case_line[c]
            return
        }
    }
    printf "%s: the example is none of the cases that end normally; it types\n%s\nand shows\n%s\n",
        name[1], example_in, example_out > "/dev/stderr"
    failed = 1
}

END {
    if (failed) exit 1
    if (mode == "page") { if (n != 1) fail("page: one program"); page(1) }
    else if (mode == "overview") overview()
    else if (mode == "readme") readme()
    else if (mode == "example") example()
    else { print "manual.awk: no mode " mode > "/dev/stderr"; exit 2 }
    if (failed) exit 1
}
