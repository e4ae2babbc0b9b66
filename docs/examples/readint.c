/* SPDX-License-Identifier: MIT */
/* readint.c: a line converted to an int, or why it is none */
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
  if (strchr(line, '\n') == NULL && !feof(stdin)) {
    puts("line too long");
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
  if (end[strspn(end, " \t\n")] != '\0') {
    printf("text after the number: %s", end);
    return 1;
  }
  printf("%d\n", (int)value);
  return 0;
}
