/* SPDX-License-Identifier: MIT */
/* readthree.c: the three items of mixecho, counted */
#include <errno.h>
#include <stdio.h>

int main(void) {
  int integer;
  float real;
  char word[24];
  errno = 0;
  int assigned = scanf("%d %f %23s", &integer, &real, word);
  if (assigned == EOF) { /* no count */
    if (ferror(stdin)) {
      puts("read error");
    } else if (errno == ENOMEM) { /* glibc: a number too long for memory */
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
  printf("%d %f %s\n", integer, (double)real, word);
  return 0;
}
