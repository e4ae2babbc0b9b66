/* SPDX-License-Identifier: MIT */
/* toint.c: a double read, then converted to int */
#include <stdio.h>

int main(void) {
  double value = 0;
  if (scanf("%lf", &value) != 1) {
    return 1;
  }
  printf("%d\n", (int)value);
  return 0;
}
