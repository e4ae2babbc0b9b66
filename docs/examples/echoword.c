/* SPDX-License-Identifier: MIT */
/* echoword.c: a word written back, the word as the format */
#include <stdio.h>

int main(void) {
  char word[32] = "";
  if (scanf("%31s", word) != 1) {
    return 1;
  }
  printf(word);
  putchar('\n');
  return 0;
}
