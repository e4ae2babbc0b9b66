/* SPDX-License-Identifier: MIT */
/* setglobalright.c: the global a set to 5 */
#include <stdio.h>

int a = 1;

static void show(void) {
  printf("global a is %d\n", a);
}

int main(void) {
  a = 5;
  show();
  return 0;
}
