/* SPDX-License-Identifier: MIT */
/* scanint.c: what scanf("%d") reports for a number out of range */
#include <errno.h>
#include <stdio.h>

int main(void) {
  int value = 7;
  errno = 0;
  int assigned = scanf("%d", &value);
  printf("returned %d, value %d, errno %d\n", assigned, value, errno);
  return 0;
}
