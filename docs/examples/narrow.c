/* SPDX-License-Identifier: MIT */
/* narrow.c: the long of strtol kept in an int */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char *argv[]) {
  int value = argc > 1 ? strtol(argv[1], NULL, 10) : 0;
  printf("%d\n", value);
  return 0;
}
