/* SPDX-License-Identifier: MIT */
/* addresses.c: predict which lines are equal */
#include <stdint.h>
#include <stdio.h>

/* Prints the low 32 bits of an address, as locview does. */
static void show(const int *p) {
  printf("%x\n", (unsigned int)(uintptr_t)p);
}

static void copy(int y) {
  show(&y);
}

int main(void) {
  int a = 1;
  int b = 2;
  show(&a);
  show(&b);
  copy(a);
  show(&a);
  copy(b);
  return 0;
}
