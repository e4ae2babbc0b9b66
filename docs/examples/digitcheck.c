/* SPDX-License-Identifier: MIT */
/* digitcheck.c: meant to tell whether a typed character is a digit */
#include <ctype.h>
#include <stdio.h>

#define TRUE 1

int main(void) {
  int c = getchar();
  if (isdigit(c) == TRUE) {
    puts("a digit");
  } else {
    puts("no digit");
  }
  return 0;
}
