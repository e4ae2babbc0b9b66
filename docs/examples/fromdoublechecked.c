/* SPDX-License-Identifier: MIT */
/* fromdoublechecked.c: a typed real number to unsigned int, checked */
#include <stdio.h>

int main(void) {
  double value = 0;
  if (scanf("%lf", &value) != 1) {
    puts("no number");
    return 1;
  }
  /* The integral part must fit: -1 < value < 2^32. A NaN fails both. */
  if (!(value > -1.0 && value < 4294967296.0)) {
    puts("out of range");
    return 1;
  }
  printf("%u\n", (unsigned int)value);
  return 0;
}
