// travel-distance: the distance travelled under constant acceleration, s = ut + at^2/2.
#include <console>

using namespace console;

int main()
{
    Real t1, t2, t, u, a, s;
    Integer choice;

    choice = 1;
    while (choice == 1) {
        print("\nEnter value of time t1 and t2\n");
        read("%f%f", t1, t2);
        // The interval is the larger instant minus the smaller, in whichever order they came.
        if (t1 > t2)
            t = t1 - t2;
        else
            t = t2 - t1;
        print("Enter the initial velocity of the vehicle(u)in m/sec\n");
        read("%f", u);
        print("Enter the acceleration(a) in m/se2\n");
        read("%f", a);
        s = u * t + ((a * t) * t) / 2.0;
        print("The distance travelled in this interval is %fm\n", s);

        // The end of the input is a way of saying no; an answer that is not a number is
        // dropped with the rest of its line and the question asked again.
        for (;;) {
            print("Do u want to continue(1/0)?\n");
            Scan answer = scan("%d", choice);
            if (answer) break;
            if (answer.outcome == Scan::end_of_input) return 0;
            discard_line();
        }
    }
}
