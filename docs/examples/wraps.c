/* SPDX-License-Identifier: MIT */
/* wraps.c: predict each line */
#include <stdio.h>

int main(void) {
  unsigned int u = 0;
  u = u - 1;
  printf("%u\n", u);
  printf("%u\n", u + 2);
  printf("%u\n", (unsigned int)-2);
  printf("%lu\n", (unsigned long)-1);
  printf("%x\n", (unsigned int)-256);
  return 0;
}
