/* SPDX-License-Identifier: MIT */
/* setboth.c: the local a and the global a both set to 5 */
#include <stdio.h>

int a = 1;

static void show(void) {
  printf("global a is %d\n", a);
}

int main(void) {
  int a = 5;
  {
    extern int a; /* the global a, inside this block */
    a = 5;
  }
  show();
  return a == 5 ? 0 : 1;
}
