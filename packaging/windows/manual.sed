# The manual pages' sources as the Windows zip tells them (packaging/windows/manual-text.sh runs
# this before mandoc): a session in a console window started at the command prompt, with
# nothing in bold, Ctrl-Z for the end of the input, the zip's folders, and "type FILE |" for a
# pipe. Each rule matches a line as the sources have it; tests/wine/package.sh checks that no
# page of the zip still speaks of a Unix terminal.

# EXAMPLES: the sentence before each session, and the session's command prompt.
s/^A session at a terminal: what the user types is in bold, and the bar marks the$/A session in a console window, from the command prompt (here >): the user types/
s/^screen's left edge\.$/each answer after its prompt and then Enter, and the bar marks the window's left edge./
s/^\\(br \$ \\fBconsole\\-course \(.*\)\\fR$/\\(br > console-course.exe \1/
/^\\(br \$$/d
s/^\(\\(br .*[^ ]\)\$$/\1/
s/\\fB//g
s/\\fR//g

# The terminal, the shell and the end of the input.
s/at a terminal/in a console window/g
s/ typed at a$/ typed in a/
s/^terminal, right after the prompt/console window, right after the prompt/
s/on a terminal/in a console window/g
s/^The program runs on the terminal, and when it ends the menu waits for Enter$/The program runs in the console window, and when it ends the menu waits for Enter/
s/^The menu's lines fit the terminal's width, and in a console window too short for the$/The menu's lines fit the console window's width, and in a window too short for the/
s/the shell's prompt/the command prompt/g
s/^so that nothing typed acts on the terminal\.$/so that nothing typed acts on the console window./
s/go to the shell/go to the command prompt/g
s/^signals and exit status are those of the program alone, as if it had been$/and exit status are those of the program alone, as if it had been/
s/^ends with the program's exit status, or by the signal that ended it\.$/ends with the program's exit status./
s/^While a program runs, Ctrl-D at the start of a line ends the input it reads (a$/While a program runs, Ctrl-Z at the start of a line and then Enter end the input it reads (a/

# console-course's FILES and EXAMPLES: the zip's folder, and a pipe from a file.
/^\.Sh FILES$/,/^\.El$/c\
.Sh FILES\
.Bl -tag -width Ds\
.It Pa console-course.exe , Pa NAME.exe\
in the folder that the zip unpacks to: the menu and the programs, which\
.Nm\
finds beside itself.\
.It Pa manual\\e\
the manuals, as texts: this one and one for each program.\
.It Pa README.txt , LICENSE.txt\
how to start the course, and its licence.\
.El
s/^\.Dl \$ console-course$/.Dl > console-course.exe/
s/^Run one program, here with its input piped in:$/Run one program, here with its answers read from the file answers.txt:/
s/^\.Dl \$ printf '10\\en' | console-course fibonacci$/.Dl > type answers.txt | fibonacci.exe/

# SYNOPSIS: the program's file, NAME.exe, as the command prompt starts it; elsewhere a
# program or the menu by its file too, not as a manual page of its own.
/^\.Sh SYNOPSIS$/,/^\.Sh /s/^\.Nm$/.Nm Ns .exe/
/^\.Sh SYNOPSIS$/,/^\.Sh /s/^\.Nm console-course$/.Nm console-course.exe/
/^\.Sh SEE ALSO$/,$!s/^\.Xr \([a-z-]*\) 1\([ ,.;:]*\)$/.Pa \1.exe\2/
s/^\.It Xr \([a-z-]*\) 1$/.It Pa \1.exe/

# SEE ALSO: the other manuals, as the texts of the folder manual.
/^\.Sh SEE ALSO$/,$s/^\.Xr \([a-z-]*\) 1\( ,\)\{0,1\}$/.Pa manual\\e\1.txt\2/
