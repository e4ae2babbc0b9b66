/* SPDX-License-Identifier: MIT */
/* digits.c: a number made from its digits by hand, unchecked */
#include <stdio.h>

int main(void) {
  int value = 0;
  for (int c = getchar(); c >= '0' && c <= '9'; c = getchar()) {
    value = value * 10 + (c - '0');
  }
  printf("%d\n", value);
  return 0;
}
