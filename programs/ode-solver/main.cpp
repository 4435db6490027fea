// ode-solver: steps dy/dx = (y*y - x*x)/(y*y + x*x) by fourth-order Runge-Kutta from (x, y) to xn.
#include <console>

using namespace console;

// The arguments arrive rounded to Reals; the slope goes back unrounded, to be multiplied by the
// step before anything rounds it.
Extended f(Real x, Real y) { return (y * y - x * x) / (y * y + x * x); }

// Stepping away from zero, x0 stops moving where the step is less than half the spacing of the
// Reals, or exactly half of it at an even Real: for a step of size in [2^e, 2^(e+1)) at
// 2^(e+25), and at 2^(e+24) when it is 2^e exactly. Coming from nearer zero, x0 meets that
// point exactly and never passes it. The point, as a distance from zero in the direction of h.
Extended stopping_point(Real h)
{
    Extended a = h < 0.0 ? -h : Extended(h);
    Extended p = 1.0;
    while (p > a) p = p / 2.0;
    while (p * 2.0 <= a) p = p * 2.0;
    return p * (a == p ? 16777216.0 : 33554432.0);
}

// Whether nothing can come of the steps after this one but x0 stopping at that point, short of
// xn. The slope is at most 1 in size, so no k is larger than the step. Past zero in the
// direction of h, no later slope has x = 0, so none is 0/0. A stopping point below xn, and so
// below 2^128, means a step of at most 2^103, half the spacing of the Reals at the top of their
// range: a k that small added to y0, or to an argument of f, rounds back into range unless y0
// is the largest Real.
bool outgrown(Real x0, Real y0, Real h, Extended stop)
{
    Extended at = h < 0.0 ? -x0 : Extended(x0);
    return at > 0.0 && at <= stop && y0 < 0x1.fffffep127 && y0 > -0x1.fffffep127;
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
    Extended stop = towards ? stopping_point(h) : Extended(0.0);
    bool stops_short = towards && stop < (h < 0.0 ? -xn : Extended(xn));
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
        // A step that x0 outgrows before xn is refused as soon as nothing else can come of
        // the steps, rather than millions of steps later where x0 stops.
        if (stops_short && outgrown(x0, y0, h, stop)) fail("the step never reaches xn");
    }

    print("\nX=%f\tY=%f\n", x0, y0);
}
