// SPDX-License-Identifier: MIT
// The floor for rangelist's output: as many bytes as its widest listing, written to standard
// output with bare write calls of 64 KiB, a pipe's capacity, from one buffer that is
// filled once. No number is made and no stream is used.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// cppcheck-suppress constParameter ; main takes its arguments in the form the language gives
int main(int argc, char *argv[]) {
  if (argc != 2) {
    std::fputs("usage: write_floor BYTES\n", stderr);
    return 2;
  }
  static char piece[65536];
  std::memset(piece, '7', sizeof piece);
  unsigned long long left = std::strtoull(argv[1], nullptr, 10);
  while (left > 0) {
    const std::size_t size = left < sizeof piece ? static_cast<std::size_t>(left) : sizeof piece;
    const ssize_t written = write(STDOUT_FILENO, piece, size);
    if (written <= 0) {
      std::perror("write_floor");
      return 1;
    }
    left -= static_cast<unsigned long long>(written);
  }
  return 0;
}
