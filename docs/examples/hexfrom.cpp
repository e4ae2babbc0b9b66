// SPDX-License-Identifier: MIT
// hexfrom.cpp: a line of hexadecimal digits to an unsigned int, with std::from_chars
#include <cctype>
#include <charconv>
#include <cstdio>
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
  while (first != last && std::isspace(static_cast<unsigned char>(*first)) != 0) {
    ++first; // from_chars skips no white space
  }
  unsigned int value = 0;
  const auto [end, error] = std::from_chars(first, last, value, 16);
  if (error == std::errc::invalid_argument) {
    std::cout << "no number\n"; // a minus sign too: no sign is part of the form
    return 1;
  }
  if (error == std::errc::result_out_of_range) {
    std::cout << "out of range\n";
    return 1;
  }
  const char *rest = end;
  while (rest != last && std::isspace(static_cast<unsigned char>(*rest)) != 0) {
    ++rest;
  }
  if (rest != last) {
    std::cout << "text after the number: " << std::string(rest, last) << '\n';
    return 1;
  }
  std::printf("%x\n", value);
  return 0;
}
