/* SPDX-License-Identifier: MIT */
/* hidefrom.c: the hiding starts at the declaration; C17 and C++20 */
#include <stdio.h>

int a = 1;

int main(void) {
  printf("%d\n", a);
  int a = 2;
  printf("%d\n", a);
  return 0;
}
