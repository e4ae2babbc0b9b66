/* SPDX-License-Identifier: MIT */
/* fromdoublechecked.c: a typed real number to unsigned int, checked */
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
  double value = strtod(line, &end);
  if (end == line) {
    puts("no number");
    return 1;
  }
  if (!onlySpace(end)) {
    printf("text after the number: %s\n", end);
    return 1;
  }
  /* The integral part must fit: -1 < value < 2^32. A NaN fails both. */
  if (!(value > -1.0 && value < 4294967296.0)) {
    puts("out of range");
    return 1;
  }
  printf("%u\n", (unsigned int)value);
  return 0;
}
