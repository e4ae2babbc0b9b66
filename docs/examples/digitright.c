/* SPDX-License-Identifier: MIT */
/* digitright.c: whether a typed character is a digit */
#include <ctype.h>
#include <stdio.h>

int main(void) {
  int c = getchar();
  printf("isdigit gives %d, !! makes it %d\n", isdigit(c), !!isdigit(c));
  if (isdigit(c)) {
    puts("a digit");
  } else {
    puts("no digit");
  }
  return 0;
}
