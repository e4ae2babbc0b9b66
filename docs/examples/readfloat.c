/* SPDX-License-Identifier: MIT */
/* readfloat.c: a line converted to a float, or why not */
#include <ctype.h>
#include <errno.h>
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
  float value = strtof(line, &end);
  if (end == line) {
    puts("no number");
    return 1;
  }
  if (errno == ERANGE) {
    printf("out of range: %g\n", (double)value);
    return 1;
  }
  if (!onlySpace(end)) {
    printf("text after the number: %s\n", end);
    return 1;
  }
  printf("%f\n", (double)value);
  return 0;
}
