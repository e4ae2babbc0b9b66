/* SPDX-License-Identifier: MIT */
/* pointerx.c: does not compile: an address handed to %x */
#include <stdio.h>

int main(void) {
  int a = 43690;
  printf("%x\n", &a);
  return 0;
}
