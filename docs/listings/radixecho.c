/* SPDX-License-Identifier: MIT */
/* radixecho: reads 32 bits in hexadecimal and shows them as unsigned hexadecimal and signed
   decimal. */
#include <stdio.h>

int main(void)
{
    /* %x fills an unsigned int; a read that fails leaves it 0. A number beyond 32 bits is
       undefined; glibc keeps the low 32 bits, all ones beyond 64 bits. */
    unsigned int bits = 0;
    scanf("%x", &bits);
    /* %d expects an int: the cast gives it the same 32 bits, the number less 2^32 when the
       top bit is set, which C leaves to the implementation and GCC documents. */
    printf("hex: %x dec: %d\n", bits, (int)bits);
    return 0;
}
