/* SPDX-License-Identifier: MIT */
/* readthree.c: the three items of mixecho, counted */
#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  int integer = 0;
  float real = 0;
  char word[24] = "";
  int start = 0; /* %n: the characters read before the word */
  int end = 0;   /* %n: the characters read up to its end */
  errno = 0;
  int assigned = scanf("%d %f %n%23s%n", &integer, &real, &start, word, &end);
  if (ferror(stdin)) { /* before the first item or after any */
    puts("read error");
    return 1;
  }
  if (assigned == EOF) { /* no count */
    if (errno == ENOMEM) { /* glibc: a number too long for memory */
      puts("out of memory");
    } else {
      puts("no input");
    }
    return 1;
  }
  if (assigned != 3) {
    printf("%d of 3 items read\n", assigned);
    return 1;
  }
  int next = getchar(); /* what follows the word: white space, or more of it */
  if (ferror(stdin)) {
    puts("read error");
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
  printf("%d %f %s\n", integer, (double)real, word);
  return 0;
}
