/* SPDX-License-Identifier: MIT */
/* readbase0.c: a line read as C source writes a number, checked */
#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Reads one whole line into line, without its newline; a last line
   without a newline is a line too. Gives NULL, or why there is none. */
static const char *readLine(char *line, int size) {
  if (fgets(line, size, stdin) == NULL) {
    return ferror(stdin) ? "read error" : "no line";
  }
  if (ferror(stdin)) { /* some characters, then the read failed */
    return "read error";
  }
  char *newline = strchr(line, '\n');
  if (newline != NULL) {
    *newline = '\0';
    return NULL;
  }
  int next = getchar(); /* the array is full, or the input ended */
  if (ferror(stdin)) {
    return "read error";
  }
  if (next != '\n' && next != EOF) {
    return "line too long";
  }
  return NULL;
}

/* Whether text holds nothing but white space, as isspace knows it. */
static int onlySpace(const char *text) {
  while (isspace((unsigned char)*text)) {
    ++text;
  }
  return *text == '\0';
}

int main(void) {
  char line[64];
  const char *why = readLine(line, sizeof line);
  if (why != NULL) {
    puts(why);
    return 1;
  }
  char *end;
  errno = 0;
  long value = strtol(line, &end, 0);
  if (end == line) {
    puts("no number");
    return 1;
  }
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
    puts("out of range");
    return 1;
  }
  if (!onlySpace(end)) {
    printf("text after the number: %s\n", end);
    return 1;
  }
  printf("%d\n", (int)value);
  return 0;
}
