/* SPDX-License-Identifier: MIT */
/* wordchecked.c: a word of at most 7 bytes, or why not */
#include <ctype.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  char word[8] = "";
  int start = 0; /* %n: the characters read before the word */
  int end = 0;   /* %n: the characters read up to its end */
  int assigned = scanf(" %n%7s%n", &start, word, &end);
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
  if (strlen(word) != (size_t)(end - start)) { /* strlen stops at a null character */
    puts("null character in the word");
    return 1;
  }
  printf("%s\n", word);
  return 0;
}
