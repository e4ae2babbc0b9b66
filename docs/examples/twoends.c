/* SPDX-License-Identifier: MIT */
/* twoends.c: a careless reader of two ends */
#include <stdio.h>

int main(void) {
  int lower = 0;
  int upper = 0;
  scanf("%d", &lower);
  scanf("%d", &upper);
  printf("from %d to %d\n", lower, upper);
  return 0;
}
