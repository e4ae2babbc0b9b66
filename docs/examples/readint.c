/* SPDX-License-Identifier: MIT */
/* readint.c: a line converted to an int, or why it is none */
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#include "readline.h" /* readLine and onlySpace */

int main(void) {
  char line[64];
  const char *why = readLine(line, sizeof line);
  if (why != NULL) {
    puts(why);
    return 1;
  }
  char *end;
  errno = 0;
  long value = strtol(line, &end, 10);
  if (end == line) {
    puts("no number");
    return 1;
  }
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
    puts("out of range");
    return 1;
  }
  if (!onlySpace(end)) {
    printf("text after the number: %s\n", end);
    return 1;
  }
  printf("%d\n", (int)value);
  return 0;
}
