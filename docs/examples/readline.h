/* SPDX-License-Identifier: MIT */
/* readline.h: readLine and onlySpace, the careful programs' one way to read a line */
#include <ctype.h>
#include <stdio.h>

/* Reads one whole line into line, without its newline; a last line
   without a newline is a line too. Gives NULL, or why there is none. */
static const char *readLine(char *line, int size) {
  int count = 0; /* the characters stored in line so far */
  int c = getchar();
  while (c != EOF && c != '\n') {
    if (c == '\0') { /* strtol would stop there and take a piece */
      return "null character in the line";
    }
    if (count == size - 1) { /* the last place is for the '\0' */
      return "line too long";
    }
    line[count] = (char)c;
    ++count;
    c = getchar();
  }
  line[count] = '\0';
  if (ferror(stdin)) { /* getchar gave EOF because a read failed */
    return "read error";
  }
  if (c == EOF && count == 0) {
    return "no line";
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
