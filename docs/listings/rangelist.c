/* SPDX-License-Identifier: MIT */
/* rangelist: lists the multiples of seven between two typed ends, both ends included. */
#include <stdio.h>

int main(void)
{
    /* A read that fails leaves its end as it was: 0. */
    int lowerEnd = 0;
    int upperEnd = 0;

    puts("input lower end:");
    /* fflush on an input stream is undefined in C; glibc discards nothing here. */
    fflush(stdin);
    /* %d skips white space, takes a sign and digits, and leaves the next character unread.
       A number beyond the range of int is undefined; glibc clamps it to 64 bits and keeps the
       low 32. */
    scanf("%d", &lowerEnd);

    puts("input upper end:");
    fflush(stdin);
    scanf("%d", &upperEnd);

    printf("inputs: %d %d\n", lowerEnd, upperEnd);

    /* Walk from the lower end to the upper end. The walk stops at the upper end before adding
       1, so it never goes past the largest int. */
    int current = lowerEnd;
    while (current <= upperEnd) {
        /* % truncates toward zero: the remainder of -14 is 0, that of -13 is -6. */
        if (current % 7 == 0) {
            printf("%d ", current);
        }
        if (current == upperEnd) {
            putchar('\n');
            break;
        }
        current = current + 1;
    }
    return 0;
}
