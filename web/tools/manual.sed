# The manual pages' sources as the page tells them (web/CMakeLists.txt runs this before mandoc):
# a run on the page, typed or pasted into its terminal, with no shell, no pipe and no other
# manual to refer to. Each rule matches a line as the sources have it; the browser test fails
# when a page's manual still speaks of a shell, a pipe, a "$" prompt or a NAME(1) reference,
# so a page that gains such a line needs a rule here.

# EXAMPLES: the sentence before each session, the command that starts it (on the page, choosing
# the program does) and the shell's next prompt.
s/^A session at a terminal: what the user types is in bold, and the bar marks the$/A run on this page: what the user types is in bold, and the bar marks the/
/^\\(br \$ \\fB.*\\fR$/d
/^\\(br \$$/d
s/^\(\\(br .*[^ ]\)\$$/\1/

# SYNOPSIS: on the page a program is chosen from the list, by its name.
/^\.Sh SYNOPSIS$/,/^\.Sh /{
/^\.Nm console-course$/d
s/^\.Cm .*$/.Nm/
}

# Where the dialogue runs.
s/^Its dialogue runs on standard input and standard output, typed or piped in;$/Its dialogue runs in the terminal of this page, typed or pasted in;/
s/^its error and fault reports go to standard error\.$/its error and fault reports go to standard error, shown in red./

# Answers that stand on the line under what was typed, on a terminal as on the page.
s/^Typed on a terminal, the number is followed by Enter, so the answer stands on$/Typed here, the number is followed by Enter, so the answer stands on/
s/^the line under it; with the input piped in, it follows the colon\.$/the line under it./
s/^letters swapped, with no newline after it: on the line under the word typed at a$/letters swapped, with no newline after it, on the line under the word typed./
/^terminal, right after the prompt when the input is piped in\.$/d
s/^them: on the line under the number typed at a terminal, right after the prompt$/them, on the line under the number typed./
/^when the input is piped in\.$/d
s/^it, and the newline that begins the next prompt ends its line: on a terminal the$/it, and the newline that begins the next prompt ends its line: the/
/^length stands on the line under the expression, and with the input piped in it$/{
N
s/.*/length stands on the line under the expression./
}
s/the shell's prompt comes right after \(it\|them\)\./nothing comes after \1 on the screen./
s/^which is no number, so on a terminal the message comes without a wait and the$/which is no number, so the message comes without a wait, and the program ends:/
/^numbers typed next go to the shell, or, when the menu of$/{
N
N
s/.*/what is typed next goes nowhere./
}

# SEE ALSO: the other programs are beside this page, in its list.
/^\.Sh SEE ALSO$/,$c\
.Sh SEE ALSO\
The other programs of the course, in the list of this page.
