/* SPDX-License-Identifier: MIT */
/* truthnorm: negating a nonzero value twice gives 1. */
#include <stdio.h>

int main(void)
{
    /* In C, ! gives the int 0 or 1: !42 is 0, and !0 is 1. */
    printf("%d\n", !!42);
    return 0;
}
