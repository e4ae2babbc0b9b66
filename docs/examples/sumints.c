/* SPDX-License-Identifier: MIT */
/* sumints.c: whole numbers added up; a line's bad rest is dropped */
#include <errno.h>
#include <stdio.h>

static int dropLine(void) {
  int c;
  do {
    c = getchar();
  } while (c != '\n' && c != EOF);
  return c;
}

int main(void) {
  long long sum = 0;
  int value = 0;
  int outOfMemory = 0;
  for (;;) {
    errno = 0;
    int assigned = scanf("%d", &value);
    if (assigned == EOF) {
      outOfMemory = errno == ENOMEM; /* glibc: a number too long for memory */
      break;
    }
    if (assigned == 1) {
      sum += value;
      continue;
    }
    puts("dropped the rest of a line"); /* 0: no number begins here */
    if (dropLine() == EOF) {
      break;
    }
  }
  if (ferror(stdin)) {
    puts("read error");
    return 1;
  }
  if (outOfMemory) {
    puts("out of memory");
    return 1;
  }
  printf("sum %lld\n", sum);
  return 0;
}
