/* SPDX-License-Identifier: MIT */
/* flushpipe.c: fflush(stdin) between two reads */
#include <stdio.h>

int main(void) {
  int first = 0;
  int second = 0;
  scanf("%d", &first);
  fflush(stdin);
  scanf("%d", &second);
  printf("%d %d\n", first, second);
  return 0;
}
