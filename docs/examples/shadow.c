/* SPDX-License-Identifier: MIT */
/* shadow.c: predict each line */
#include <stdio.h>

int a = 1;

static void show(void) {
  printf("%d\n", a);
}

int main(void) {
  int a = 2;
  show();
  {
    int a = 3;
    printf("%d\n", a);
  }
  printf("%d\n", a);
  return 0;
}
