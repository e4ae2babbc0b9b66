// SPDX-License-Identifier: MIT
// readstream.cpp: an int read from a stream, and what failbit says
#include <iostream>

int main() {
  int value = 7;
  std::cin >> value;
  std::cout << (std::cin.fail() ? "failed" : "read") << ", value " << value << '\n';
  return 0;
}
