/* SPDX-License-Identifier: MIT */
/* fromdouble.c: a typed real number converted to unsigned int, carelessly */
#include <stdio.h>

int main(void) {
  double value = 0;
  if (scanf("%lf", &value) != 1) {
    return 1;
  }
  printf("%u\n", (unsigned int)value);
  return 0;
}
