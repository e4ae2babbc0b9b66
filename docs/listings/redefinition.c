/* SPDX-License-Identifier: MIT */
/* redefinition: inside main a local a hides the global a. */
#include <stdio.h>

int a = 1; /* the global, which holds 1 all the while */

int main(void)
{
    /* From here to the end of main, a names the local. */
    int a = 2;
    printf("%d\n", a);
    return 0;
}
