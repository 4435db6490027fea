/* The floor of start-up cost: a C program that returns at once. */
int main(void) { return 0; }
