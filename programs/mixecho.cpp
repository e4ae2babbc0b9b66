// SPDX-License-Identifier: MIT
// mixecho: reads an integer, a real number and a word with one scanf and writes them back.
#include <cstdio>

#include "streamcheck.h"

int main() {
  Failures failures;
  bufferStandardInput();
  failures.wrote(std::puts("input an integer, a float, then a string."));
  // Read straight into a float: reading a double and narrowing it would round twice.
  int integer = 0;
  float real = 0.0F;
  char word[24] = {}; // the bound below keeps a longer word's first 23 bytes, the rest unread
  failures.scanned(std::scanf("%d %f %23s", &integer, &real, word));
  failures.wrote(std::printf("%d %f %s\n", integer, static_cast<double>(real), word));
  return finishStreams("mixecho", failures);
}
