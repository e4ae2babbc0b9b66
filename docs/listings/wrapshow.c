/* SPDX-License-Identifier: MIT */
/* wrapshow: the int -1 converted to unsigned int is 4294967295. */
#include <stdio.h>

int main(void)
{
    int value = -1;
    /* Converting to unsigned int adds 2^32: -1 becomes 4294967295. Handing %u the int itself
       would be undefined. */
    printf("%u\n", (unsigned int)value);
    return 0;
}
