/* SPDX-License-Identifier: MIT */
/* pointerp.c: an address printed with %p */
#include <stdint.h>
#include <stdio.h>

int main(void) {
  int a = 43690;
  printf("%p\n", (void *)&a);
  printf("%x\n", (unsigned int)(uintptr_t)&a);
  return 0;
}
