/* SPDX-License-Identifier: MIT */
/* unsignedminus.c: the int -1 handed to %u */
#include <stdio.h>

int main(void) {
  printf("%u\n", -1);
  return 0;
}
