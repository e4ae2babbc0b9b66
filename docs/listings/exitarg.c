/* SPDX-License-Identifier: MIT */
/* exitarg: turns the first argument into the exit status. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char *argv[])
{
    if (argc > 1) {
        /* atoi is undefined for a number that does not fit in an int. strtol gives a long of
           64 bits instead, clamped to its range; the cast keeps the low 32 bits, which C
           leaves to the implementation and GCC documents. The parent sees the low 8 bits. */
        return (int)strtol(argv[1], NULL, 10);
    }
    puts("No argument given.");
    return -1;
}
