/* SPDX-License-Identifier: MIT */
/* locview: where a value, its by-value copy and a pointer to it are stored. */
#include <stdint.h>
#include <stdio.h>

static unsigned int lowBits(const void *address);
static void printLoc(int y);
static void printPointerLoc(const int *x);

int main(void)
{
    int a = 43690;
    printf("Address of a is %x\n", lowBits(&a));
    /* y receives a copy of the value of a. */
    printLoc(a);
    /* x receives the address of a. */
    printPointerLoc(&a);
    return 0;
}

/* %x expects an unsigned int: the address becomes an integer (uintptr_t), of which the
   unsigned int keeps the low 32 bits. */
static unsigned int lowBits(const void *address)
{
    return (unsigned int)(uintptr_t)address;
}

/* y is an object of its own, stored apart from a. */
static void printLoc(int y)
{
    printf("Address of y is %x\n", lowBits(&y));
}

/* x is stored apart from a, and holds the address of a. */
static void printPointerLoc(const int *x)
{
    printf("Adress of x is %x\n", lowBits(&x));
    printf("Adress the x pointer points to is %x\n", lowBits(x));
    printf("Adress of whatever *x is is %x\n", (unsigned int)*x);
}
