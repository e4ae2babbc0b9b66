// SPDX-License-Identifier: MIT
// hexfrom.cpp: a line of hexadecimal digits to an unsigned int, with std::from_chars
#include <cctype>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <system_error>

// Whether [first, last) holds nothing but white space, as isspace knows it.
static bool onlySpace(const char *first, const char *last) {
  while (first != last && std::isspace(static_cast<unsigned char>(*first)) != 0) {
    ++first;
  }
  return first == last;
}

int main() {
  std::string line;
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  // libstdc++'s cin reads through stdin: a read error shows there, not in the stream.
  if (std::ferror(stdin) != 0) {
    std::cout << "read error\n";
    return 1;
  }
  if (!read) {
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
  if (!onlySpace(end, last)) {
    std::cout << "text after the number: " << std::string(end, last) << '\n';
    return 1;
  }
  std::cout << std::hex << value << '\n';
  return 0;
}
