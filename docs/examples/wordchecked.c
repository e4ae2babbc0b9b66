/* SPDX-License-Identifier: MIT */
/* wordchecked.c: a word of at most 7 bytes, or why not */
#include <ctype.h>
#include <stdio.h>

int main(void) {
  char word[8] = "";
  int assigned = scanf("%7s", word);
  int next = getchar(); /* the character after the 7 bytes, or EOF */
  if (ferror(stdin)) {
    puts("read error");
    return 1;
  }
  if (assigned != 1) {
    puts("no word");
    return 1;
  }
  if (next != EOF && !isspace(next)) {
    puts("word too long");
    return 1;
  }
  printf("%s\n", word);
  return 0;
}
