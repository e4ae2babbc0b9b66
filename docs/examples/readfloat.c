/* SPDX-License-Identifier: MIT */
/* readfloat.c: a line converted to a float, or why not */
#include <errno.h>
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
  float value = strtof(line, &end);
  if (end == line) {
    puts("no number");
    return 1;
  }
  if (errno == ERANGE) {
    printf("out of range: %g\n", (double)value);
    return 1;
  }
  if (!onlySpace(end)) {
    printf("text after the number: %s\n", end);
    return 1;
  }
  printf("%f\n", (double)value);
  return 0;
}
