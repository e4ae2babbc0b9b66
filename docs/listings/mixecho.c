/* SPDX-License-Identifier: MIT */
/* mixecho: reads an integer, a real number and a word with one scanf and writes them back. */
#include <stdio.h>

int main(void)
{
    /* An item that is not read keeps these values: 0, 0.000000 and the empty word. */
    int integer = 0;
    float real = 0.0f;
    char word[24] = "";

    puts("input an integer, a float, then a string.");
    /* Each conversion starts where the one before stopped. The call ends at the first item
       that cannot be read. %d beyond the range of int is undefined; glibc clamps the number
       to 64 bits and keeps the low 32. %f rounds to the nearest float, which holds 24
       significant bits: 16777217 becomes 16777216. %23s stores at most 23 bytes and the null
       character. */
    scanf("%d %f %23s", &integer, &real, word);
    /* printf gets the float as a double, with the same value; %f writes 6 digits after the
       point. */
    printf("%d %f %s\n", integer, real, word);
    return 0;
}
