// SPDX-License-Identifier: MIT
// exitarg: turns the first argument into the exit status.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// cppcheck-suppress constParameter ; main takes its arguments in the form the language gives
int main(int argc, char *argv[]) {
  if (argc > 1) {
    // atoi's result is undefined out of range; strtol clamps to 64 bits, then the low 32 stay.
    return static_cast<std::int32_t>(std::strtol(argv[1], nullptr, 10));
  }
  std::puts("No argument given.");
  return -1;
}
