/* SPDX-License-Identifier: MIT */
/* nested.c: the global named in a nested block; C17 and C++20 */
#include <stdio.h>

int a = 1;

int main(void) {
  int a = 2;
  {
    extern int a;
    printf("%d\n", a);
  }
  printf("%d\n", a);
  return 0;
}
