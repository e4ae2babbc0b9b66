/* SPDX-License-Identifier: MIT */
/* hexlater.c: refuses a minus sign after blanks and tabs */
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
  char *start = line + strspn(line, " \t");
  if (*start == '-') {
    puts("negative");
    return 1;
  }
  char *end;
  errno = 0;
  unsigned long value = strtoul(start, &end, 16);
  if (end == start || errno == ERANGE || value > UINT_MAX) {
    puts("refused");
    return 1;
  }
  printf("%x\n", (unsigned int)value);
  return 0;
}
