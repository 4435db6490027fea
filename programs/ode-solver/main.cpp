// ode-solver: steps dy/dx = (y*y - x*x)/(y*y + x*x) by fourth-order Runge-Kutta from (x, y) to xn.
#include <console>

using namespace console;

// The arguments arrive rounded to Reals; the slope goes back unrounded, to be multiplied by the
// step before anything rounds it.
Extended f(Real x, Real y)
{
    return (y * y - x * x) / (y * y + x * x);
}

// Stepping away from zero, x0 stops moving where the step is less than half the spacing of the
// Reals, or exactly half of it at an even Real: for a step of magnitude in [2^e, 2^(e+1)) from
// 2^(e+25) on, and from 2^(e+24) on when it is 2^e exactly. Both points are met exactly, so
// whether xn lies beyond the one ahead is known from the start. The steps up to there cannot
// fault either when y0 stays far enough from the largest Real: the slope is at most 1 in size,
// so y0 and the arguments of f move by at most the step each time, and x0 moves by the whole
// step (a power of two) or by at least two thirds of it.
bool outgrown(Real x0, Real y0, Real h, Real xn)
{
    Extended a = h < 0.0 ? -h : Extended(h);
    if (a == 0.0) return false;
    Extended p = 1.0;
    while (p > a) p = p / 2.0;
    while (p * 2.0 <= a) p = p * 2.0;
    Extended stop = p * (a == p ? 16777216.0 : 33554432.0);
    Extended from = h < 0.0 ? -x0 : Extended(x0);
    Extended to = h < 0.0 ? -xn : Extended(xn);
    if (!(from < stop && to > stop)) return false;
    Extended growth = (stop - from) * (a == p ? 1.0 : 1.5) + a * 3.0;
    Extended y = y0 < 0.0 ? -y0 : Extended(y0);
    return y + growth < 0x1.fffffep127;
}

int main()
{
    Real x0, y0, h, xn, k1, k2, k3, k4, k;

    print("\nEnter the values of x,y,h,xn\n");
    read("%f%f%f%f", x0, y0, h, xn);

    // Unless x0 is already at xn, a step of zero or one that leads away from it would step
    // for ever.
    bool towards = (h > 0.0 && x0 < xn) || (h < 0.0 && x0 > xn);
    if (x0 != xn && !towards) fail("the step never reaches xn");
    bool stops_short = outgrown(x0, y0, h, xn);
    while (x0 != xn) {
        Real from = x0;
        k1 = f(x0, y0) * h;
        k2 = f(x0 + h / 2.0, y0 + k1 / 2.0) * h;
        k3 = f(x0 + h / 2.0, y0 + k2 / 2.0) * h;
        k4 = f(x0 + h, y0 + k3) * h;
        k = ((((k2 + k3) * 2.0) + k1) + k4) / 6.0;
        x0 = x0 + h;
        y0 = y0 + k;
        // A step too small to change x0 gets no nearer; one whose rounded sum passes over xn
        // ends the stepping at the point just past it.
        if (x0 == from) fail("the step never reaches xn");
        if ((h > 0.0 && x0 > xn) || (h < 0.0 && x0 < xn)) break;
        // A step that x0 outgrows before xn is refused after the first step, which shows any
        // fault of its own, rather than millions of steps later where x0 stops.
        if (stops_short) fail("the step never reaches xn");
    }

    print("\nX=%f\tY=%f\n", x0, y0);
}
