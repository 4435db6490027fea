/* ode-solver, written plainly over the C library: fourth-order Runge-Kutta steps of
   dy/dx = (y*y - x*x)/(y*y + x*x), every expression evaluated in long double and rounded to
   float where it is stored, the slope's arguments rounded to float on the way in, as the console
   program does; no fault checks. */
#include <stdio.h>

static long double f(float x, float y)
{
    return ((long double)y * y - (long double)x * x) / ((long double)y * y + (long double)x * x);
}

int main(void)
{
    float x0, y0, h, xn, k1, k2, k3, k4, k;

    printf("\nEnter the values of x,y,h,xn\n");
    if (scanf("%f%f%f%f", &x0, &y0, &h, &xn) != 4) return 2;
    if (!((h > 0 && x0 < xn) || (h < 0 && x0 > xn))) return 2;
    while (x0 != xn) {
        float from = x0;
        k1 = (float)(f(x0, y0) * h);
        k2 = (float)(f((float)(x0 + h / 2.0L), (float)(y0 + k1 / 2.0L)) * h);
        k3 = (float)(f((float)(x0 + h / 2.0L), (float)(y0 + k2 / 2.0L)) * h);
        k4 = (float)(f((float)((long double)x0 + h), (float)((long double)y0 + k3)) * h);
        k = (float)(((((long double)k2 + k3) * 2.0L + k1) + k4) / 6.0L);
        x0 = (float)((long double)x0 + h);
        y0 = (float)((long double)y0 + k);
        if (x0 == from) return 2;
        if ((h > 0 && x0 > xn) || (h < 0 && x0 < xn)) break;
    }
    printf("\nX=%f\tY=%f\n", x0, y0);
    return 0;
}
