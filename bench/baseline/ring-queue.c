/* ring-queue, written plainly over the C library: a menu over a ring of 10 characters. */
#include <stdio.h>

/* Runs a menu over a shared ring: insertion stores at r, deletion takes from f, and display walks
   from f to r, changing neither. Equal indices mean empty, so the ring holds at most nine
   characters. */
int f = 0, r = 0;
char cq[10];

void menu(void)
{
    printf("\n\n1.Insert an Element\n");
    printf("2.Delete an Element\n");
    printf("3.Display The elements\n");
    printf("4.Exit\n");
}

void insert(void)
{
    char word[80];
    /* With f = 0 and r = 9 this gives 0 == 0: a tenth character would make the full ring look
       empty. */
    if ((r + 1) % 10 == f) {
        printf("\nQUEUE IS FULL\n");
        return;
    }
    printf("\nEnter the Element\n");
    if (scanf("%79s", word) != 1) return;
    cq[r] = word[0];
    r = (r + 1) % 10;
}

void del(void)
{
    char e;
    if (f == r) {
        printf("\nQUEUE IS EMPTY\n");
        return;
    }
    e = cq[f];
    f = (f + 1) % 10;
    printf("\nThe Deleted Element is %c\n", e);
}

void display(void)
{
    int i = f;
    if (f == r) {
        printf("\nThe QUEUE IS EMPTY\n");
        return;
    }
    while (i != r) {
        printf("\n|\t%c\t|", cq[i]);
        i = (i + 1) % 10;
    }
}

int main(void)
{
    short ch = 4;

    menu();
    printf("\nEnter ur Choice\n:");
    if (scanf("%hd", &ch) != 1) ch = 4;
    while (ch != 4) {
        if (ch == 1)
            insert();
        else if (ch == 2)
            del();
        else if (ch == 3)
            display();
        else
            printf("\nUNKNOWN OPTION\n");
        menu();
        printf("\nEnter Ur Choice\n:");
        /* End of input or a non-number becomes 4, which ends the loop instead of repeating the
           last choice. */
        if (scanf("%hd", &ch) != 1) ch = 4;
    }
    printf("\n\nBYE BYE\n\n\n\n");
    return 0;
}
