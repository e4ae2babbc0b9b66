/* SPDX-License-Identifier: MIT */
/* bitrow: shows the number at the start of a line in decimal, in hexadecimal and as 16 binary
   digits. */
#include <stdio.h>
#include <stdlib.h>

int main(void)
{
    /* Empty, so that empty input gives the value 0. */
    char text[20] = "";
    /* fgets reads at most 19 characters, up to and including the newline. */
    fgets(text, sizeof text, stdin);

    /* Base 0 reads 0x1A as hexadecimal and 010 as octal; built as C17, it has no binary
       prefix, so 0b101 gives the octal 0. strtol gives a long of 64 bits, clamped to its
       range; the cast to int keeps the low 32 of them, which C leaves to the implementation
       and GCC documents. */
    int value = (int)strtol(text, NULL, 0);

    /* [CONTROL] is plain text of the line. %x expects an unsigned int: the cast gives it the
       same 32 bits, a negative value's two's complement. */
    printf("%d", value);
    printf("[CONTROL]as hex %x\n", (unsigned int)value);

    /* Halve the value 16 times; the first pass gives the last digit. Division truncates
       toward zero, so the remainder has the sign of the value: 0, 1 or -1. */
    int digits[16];
    for (int pass = 16; pass >= 1; --pass) {
        int remainder = value % 2;
        value = value / 2;
        digits[pass - 1] = remainder;
    }
    for (int i = 0; i < 16; ++i) {
        printf("%d", digits[i]);
    }
    putchar('\n');
    return 0;
}
