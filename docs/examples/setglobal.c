/* SPDX-License-Identifier: MIT */
/* setglobal.c: meant to set the global a to 5 */
#include <stdio.h>

int a = 1;

static void show(void) {
  printf("global a is %d\n", a);
}

int main(void) {
  int a = 5;
  show();
  return a == 5 ? 0 : 1;
}
