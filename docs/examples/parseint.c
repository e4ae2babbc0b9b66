/* SPDX-License-Identifier: MIT */
/* parseint.c: a careless reader of a number in base 0 */
#include <stdio.h>
#include <stdlib.h>

int main(void) {
  char line[64] = "";
  fgets(line, sizeof line, stdin);
  int value = (int)strtol(line, NULL, 0);
  printf("%d\n", value);
  return 0;
}
