/* SPDX-License-Identifier: MIT */
/* boolarg.c: !!42 handed to %d as it is; C17 and C++20 */
#include <stdio.h>

int main(void) {
  printf("%d %d\n", !!42, !!0);
  return 0;
}
