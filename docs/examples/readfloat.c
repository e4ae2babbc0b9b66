/* SPDX-License-Identifier: MIT */
/* readfloat.c: a line converted to a float, or why not */
#include <errno.h>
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
  float value = strtof(line, &end);
  if (end == line) {
    puts("no number");
    return 1;
  }
  if (errno == ERANGE) {
    printf("out of range: %g\n", (double)value);
    return 1;
  }
  if (end[strspn(end, " \t\n")] != '\0') {
    printf("text after the number: %s", end);
    return 1;
  }
  printf("%f\n", (double)value);
  return 0;
}
