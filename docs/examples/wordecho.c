/* SPDX-License-Identifier: MIT */
/* wordecho.c: a careless reader of a word */
#include <stdio.h>

int main(void) {
  char word[8] = "";
  if (scanf("%s", word) == 1) {
    printf("%s\n", word);
  }
  return 0;
}
