/* SPDX-License-Identifier: MIT */
/* uninit.c: does not compile with -Wall -Werror: an int read before it has a value */
#include <stdio.h>

int main(void) {
  int x;
  printf("%d\n", x);
  return 0;
}
