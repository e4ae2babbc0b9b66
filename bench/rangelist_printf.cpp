// SPDX-License-Identifier: MIT
// The baseline for rangelist: a literal walk over every integer that prints each multiple of
// seven with its own printf call.
#include <cstdio>

int main() {
  std::puts("input lower end:");
  std::fflush(stdin); // cppcheck-suppress fflushOnInputStream ; defined here, discards nothing
  int lowerEnd = 0;
  std::scanf("%d", &lowerEnd);
  std::puts("input upper end:");
  std::fflush(stdin); // cppcheck-suppress fflushOnInputStream ; defined here, discards nothing
  int upperEnd = 0;
  std::scanf("%d", &upperEnd);
  std::printf("inputs: %d %d\n", lowerEnd, upperEnd);
  if (lowerEnd <= upperEnd) {
    for (int current = lowerEnd;; ++current) {
      if (current % 7 == 0) {
        std::printf("%d ", current);
      }
      if (current == upperEnd) {
        std::putchar('\n');
        break;
      }
    }
  }
  return 0;
}
