// The steps of a run, in the build that goes through a program statement by statement: the copy
// of a program's main.cpp that web/tools/steps.mjs makes has CONSOLE_STEP(line) before each of
// its statements, and this header, included before it, makes each one a step of the trace.
#pragma once

namespace console::detail {

// The statement at line is about to run.
void step(int line);

} // namespace console::detail

#define CONSOLE_STEP(line) ::console::detail::step(line)
