/* SPDX-License-Identifier: MIT */
/* truths.c: predict each line; C17 and C++20 */
#include <stdio.h>

int main(void) {
  double half = 0.5;
  printf("%d %d %d\n", !!-3, !!0, !0);
  printf("%d\n", !!half);
  printf("%d\n", (5 > 3) + (2 > 1));
  return 0;
}
