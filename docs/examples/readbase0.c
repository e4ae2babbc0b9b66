/* SPDX-License-Identifier: MIT */
/* readbase0.c: a line read as C source writes a number, checked */
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void) {
  char line[64];
  if (fgets(line, sizeof line, stdin) == NULL) {
    puts("no line");
    return 1;
  }
  char *end;
  errno = 0;
  long value = strtol(line, &end, 0);
  if (end == line) {
    puts("no number");
    return 1;
  }
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
    puts("out of range");
    return 1;
  }
  if (end[strspn(end, " \t\n")] != '\0') {
    printf("text after the number: %s", end);
    return 1;
  }
  printf("%d\n", (int)value);
  return 0;
}
