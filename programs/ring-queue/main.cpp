// ring-queue: a menu-driven first-in, first-out queue of characters in a ring of 10 slots.
#include <console>

using namespace console;

Integer f = 0;
Integer r = 0;
Array<char, 10> cq;

void menu()
{
    print("\n\n1.Insert an Element\n");
    print("2.Delete an Element\n");
    print("3.Display The elements\n");
    print("4.Exit\n");
}

// One slot always stays free, so that a full ring can be told from an empty one: at most 9.
void insert()
{
    char e;
    if ((r + 1) % 10 == f) {
        print("\nQUEUE IS FULL\n");
        return;
    }
    print("\nEnter the Element\n");
    // The element is the first Character of the word; at the end of the input there is none.
    if (!scan_initial(e)) return;
    cq[r] = e;
    r = (r + 1) % 10;
}

void del()
{
    char e;
    if (f == r) {
        print("\nQUEUE IS EMPTY\n");
        return;
    }
    e = cq[f];
    f = (f + 1) % 10;
    print("\nThe Deleted Element is %c\n", e);
}

void display()
{
    Integer i = f;
    if (f == r) {
        print("\nThe QUEUE IS EMPTY\n");
        return;
    }
    while (i != r) {
        print("\n|\t%c\t|", cq[i]);
        i = (i + 1) % 10;
    }
}

// The end of the input leaves the menu as choice 4 would. Text that is not a number is dropped
// with the rest of its line and answered as an unknown option, so the loop always moves on.
Integer choice()
{
    Integer ch;
    Scan s = scan("%d", ch);
    if (s.outcome == Scan::end_of_input) return 4;
    if (s.outcome == Scan::not_a_number) {
        discard_line();
        return 0;
    }
    return ch;
}

int main()
{
    Integer ch;

    menu();
    print("\nEnter ur Choice\n:");
    ch = choice();
    while (ch != 4) {
        if (ch == 1) {
            insert();
        } else if (ch == 2) {
            del();
        } else if (ch == 3) {
            display();
        } else {
            print("\nUNKNOWN OPTION\n");
        }
        menu();
        print("\nEnter Ur Choice\n:");
        ch = choice();
    }
    print("\n\nBYE BYE\n\n\n\n");
}
