/* SPDX-License-Identifier: MIT */
/* readhex.c: a line of hexadecimal digits to an unsigned int */
#include <ctype.h>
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
  char *start = line;
  while (isspace((unsigned char)*start)) { /* what strtoul skips */
    ++start;
  }
  if (*start == '-') { /* strtoul would negate it */
    puts("negative");
    return 1;
  }
  char *end;
  errno = 0;
  unsigned long value = strtoul(start, &end, 16);
  if (end == start) {
    puts("no number");
    return 1;
  }
  if (errno == ERANGE || value > UINT_MAX) {
    puts("out of range");
    return 1;
  }
  if (!onlySpace(end)) {
    printf("text after the number: %s\n", end);
    return 1;
  }
  printf("%x\n", (unsigned int)value);
  return 0;
}
