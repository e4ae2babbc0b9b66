/* SPDX-License-Identifier: MIT */
/* checkedends.c: two ends from one line, each checked */
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Converts the number at *text into *end and moves *text past it; gives
   NULL, or why there is no end: no number begins there, or it does not fit
   in an int. */
static const char *readEnd(char **text, int *end) {
  char *after;
  errno = 0;
  long value = strtol(*text, &after, 10);
  if (after == *text) {
    return "no number";
  }
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
    return "out of range";
  }
  *end = (int)value;
  *text = after;
  return NULL;
}

int main(void) {
  char line[128];
  if (fgets(line, sizeof line, stdin) == NULL) {
    puts("no line");
    return 1;
  }
  char *at = line;
  int lower = 0;
  int upper = 0;
  const char *why = readEnd(&at, &lower);
  if (why != NULL) {
    printf("lower end: %s\n", why);
    return 1;
  }
  why = readEnd(&at, &upper);
  if (why != NULL) {
    printf("upper end: %s\n", why);
    return 1;
  }
  at += strspn(at, " \t\n");
  if (*at != '\0') {
    printf("text after the numbers: %s", at);
    return 1;
  }
  printf("from %d to %d\n", lower, upper);
  return 0;
}
