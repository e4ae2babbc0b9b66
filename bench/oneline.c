/* SPDX-License-Identifier: MIT */
/* The start-up baseline: a plain C program that prints one line. */
#include <stdio.h>

int main(void) {
  puts("one line");
  return 0;
}
