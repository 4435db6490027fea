// expr-convert: converts an infix expression over letters to postfix form.
#include <console>

using namespace console;

Integer top = -1;
Integer i = 0;
Integer j = 0;
Text<20> in;
Array<char, 20> stack;
Text<20> post;

Integer isoper(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^' ? 1 : 0; }

// The walk never looks at an empty stack; should it ever, the NUL it gets is neither an
// operator nor '('.
char tos()
{
    if (top == -1) {
        print("Stack is Empty\n");
        return '\0';
    }
    return stack[top];
}

char pop()
{
    if (top == -1) {
        print("Stack is Empty\n");
        return '\0';
    }
    char c = stack[top];
    top = top - 1;
    return c;
}

void push(char c)
{
    if (top == 19) {
        print("Stack is Full\n");
        return;
    }
    top = top + 1;
    stack[top] = c;
}

// Each operator has a level of its own, a lower level binding tighter: '/' before '*' and
// '+' before '-'.
Integer islow(char c)
{
    switch (c) {
    case '^': return 1;
    case '/': return 2;
    case '*': return 3;
    case '+': return 4;
    default: return 5; // '-'
    }
}

Integer prior(char x, char y) { return islow(x) < islow(y) ? 1 : 0; }

int main()
{
    Integer n;
    char x;

    print("Enetr the Infix expression\n:");
    // At the end of the input no word arrives: in keeps its NULs and the result is empty.
    scan("%s", in);
    n = strlen(in);
    in[n] = ')';

    push('(');
    while (top != -1) {
        if ((in[i] >= 'A' && in[i] <= 'Z') || (in[i] >= 'a' && in[i] <= 'z')) {
            post[j] = in[i];
            j = j + 1;
        } else if (isoper(in[i]) == 1) {
            while (isoper(tos()) == 1 && prior(in[i], tos()) == 0) {
                x = pop();
                post[j] = x;
                j = j + 1;
            }
            push(in[i]);
        } else if (in[i] == '(') {
            push('(');
        } else if (in[i] == ')') {
            // A typed ')' closes the innermost '('. The end marker closes every '(' still
            // open as well as the bottom one, so the walk never runs past the typed word.
            do {
                while (tos() != '(') {
                    x = pop();
                    post[j] = x;
                    j = j + 1;
                }
                pop();
            } while (i == n && top != -1);
        }
        // Anything else (digits, '%', punctuation, codes 128 and up) is passed over.
        i = i + 1;
    }
    post[j] = '\0';
    j = j + 1;

    print("The Postfix exopression is %s\n", post);
}
