/* SPDX-License-Identifier: MIT */
/* atoiexit.c: the first argument as the exit status, carelessly */
#include <stdlib.h>

int main(int argc, char *argv[]) {
  return argc > 1 ? atoi(argv[1]) : 0;
}
