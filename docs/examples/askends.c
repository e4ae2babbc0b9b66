/* SPDX-License-Identifier: MIT */
/* askends.c: two ends, each from a line of its own */
#include <stdio.h>

/* Reads and drops the rest of the line, its newline included; gives EOF
   when the input ended first. */
static int dropLine(void) {
  int c;
  do {
    c = getchar();
  } while (c != '\n' && c != EOF);
  return c;
}

int main(void) {
  int lower = 0;
  int upper = 0;
  puts("input lower end:");
  if (scanf("%d", &lower) != 1) {
    puts("no lower end");
    return 1;
  }
  dropLine();
  puts("input upper end:");
  if (scanf("%d", &upper) != 1) {
    puts("no upper end");
    return 1;
  }
  printf("inputs: %d %d\n", lower, upper);
  return 0;
}
