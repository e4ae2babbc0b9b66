/* SPDX-License-Identifier: MIT */
/* exitchecked.c: the first argument as the exit status, checked */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char *argv[]) {
  if (argc < 2) {
    fputs("usage: exitchecked STATUS\n", stderr);
    return EXIT_FAILURE;
  }
  char *end;
  errno = 0;
  long value = strtol(argv[1], &end, 10);
  if (end == argv[1] || *end != '\0' || errno == ERANGE || value < 0 || value > 255) {
    fprintf(stderr, "not a status from 0 to 255: %s\n", argv[1]);
    return EXIT_FAILURE;
  }
  return (int)value;
}
