/* SPDX-License-Identifier: MIT */
/* checkedends.c: two ends from one line, each checked */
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
  long lower = strtol(line, &end, 10);
  if (end == line) {
    puts("lower end: no number");
    return 1;
  }
  if (errno == ERANGE || lower < INT_MIN || lower > INT_MAX) {
    puts("lower end: out of range");
    return 1;
  }
  char *start = end; /* the upper end starts where the lower one ended */
  errno = 0;
  long upper = strtol(start, &end, 10);
  if (end == start) {
    puts("upper end: no number");
    return 1;
  }
  if (errno == ERANGE || upper < INT_MIN || upper > INT_MAX) {
    puts("upper end: out of range");
    return 1;
  }
  if (!onlySpace(end)) {
    printf("text after the numbers: %s\n", end);
    return 1;
  }
  printf("from %d to %d\n", (int)lower, (int)upper);
  return 0;
}
