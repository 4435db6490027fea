// The math functions of the course's C library, with its error reports and error results.
#pragma once

#include "real.hpp"

namespace console {

// Each takes its arguments as doubles (an extended value is rounded to double on the way in)
// and gives back its result unrounded. An argument without a proper result writes
// "NAME: KIND error" on the standard error and gives the error result; the program goes on.
//
//   log(0)        "log: SING error"        the most negative finite double
//   log(x < 0)    "log: DOMAIN error"      a NaN
//   log(inf, NaN) "log: OVERFLOW error"    the largest finite double
//   exp(x > ~709.78)  "exp: OVERFLOW error"  the largest finite double; below ~-708.4 it is 0
//   pow(0, 0)     "pow: DOMAIN error"      1
//   pow(0, y < 0) "pow: DOMAIN error"      the largest finite double
//
// pow with an integral exponent of magnitude below 4096 is formed by repeated squaring in
// extended precision (the reciprocal for a negative exponent); any other exponent goes through
// exp(y * log(x)), with that path's reports.
Extended cos(Extended x);
Extended log(Extended x);
Extended exp(Extended x);
Extended pow(Extended x, Extended y);

} // namespace console
