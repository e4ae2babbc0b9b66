// SPDX-License-Identifier: MIT
// readfrom.cpp: a line converted to an int with std::from_chars
#include <charconv>
#include <iostream>
#include <string>
#include <system_error>

int main() {
  std::string line;
  if (!std::getline(std::cin, line)) {
    std::cout << "no line\n";
    return 1;
  }
  const char *first = line.data();
  const char *last = first + line.size();
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error == std::errc::invalid_argument) {
    std::cout << "no number\n";
    return 1;
  }
  if (error == std::errc::result_out_of_range) {
    std::cout << "out of range\n";
    return 1;
  }
  if (end != last) {
    std::cout << "text after the number: " << std::string(end, last) << '\n';
    return 1;
  }
  std::cout << value << '\n';
  return 0;
}
