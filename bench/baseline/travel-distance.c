/* travel-distance, written plainly over the C library: s = ut + at^2/2 for each pass. The
   distance is evaluated in long double and stored once, as the console programs do. */
#include <stdio.h>

int main(void)
{
    float t1, t2, t, u, a, s;
    int choice = 1;

    while (choice == 1) {
        printf("\nEnter value of time t1 and t2\n");
        if (scanf("%f%f", &t1, &t2) != 2) return 2;
        if (t1 > t2)
            t = t1 - t2;
        else
            t = t2 - t1;
        printf("Enter the initial velocity of the vehicle(u)in m/sec\n");
        if (scanf("%f", &u) != 1) return 2;
        printf("Enter the acceleration(a) in m/se2\n");
        if (scanf("%f", &a) != 1) return 2;
        s = (float)((long double)u * t + (((long double)a * t) * t) / 2.0L);
        printf("The distance travelled in this interval is %fm\n", s);
        printf("Do u want to continue(1/0)?\n");
        if (scanf("%d", &choice) != 1) return 0;
    }
    return 0;
}
