// SPDX-License-Identifier: MIT
// bitrow: shows the number at the start of a line in decimal, in hexadecimal and as 16 binary
// digits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "streamcheck.h"

int main() {
  Failures failures;
  char text[20] = {}; // empty text, value 0, when fgets reads nothing
  std::fgets(text, sizeof text, stdin);
  failures.gotLine();
  // C17's base 0 has no binary prefix: 0b101 is the octal 0, and the b ends it. C23's strtol,
  // which glibc 2.38 and later give C++, reads 0b101 as 5, so the text ends at the b here.
  char *number = text;
  while (*number == ' ' || (*number >= '\t' && *number <= '\r')) { // the white space of strtol
    ++number;
  }
  char *const afterSign = number + ((*number == '+' || *number == '-') ? 1 : 0);
  if (afterSign[0] == '0' && (afterSign[1] == 'b' || afterSign[1] == 'B')) {
    afterSign[1] = '\0';
  }
  // strtol gives 64 bits; the Integer keeps the low 32 of them.
  auto value = static_cast<std::int32_t>(std::strtol(text, nullptr, 0));
  failures.wrote(std::printf("%d", value));
  failures.wrote(std::printf("[CONTROL]as hex %x\n", static_cast<std::uint32_t>(value)));

  std::int32_t digits[16];
  for (int pass = 16; pass >= 1; --pass) {
    const std::int32_t remainder = value % 2; // takes the sign of the value: 0, 1 or -1
    value /= 2;
    digits[pass - 1] = remainder;
  }
  for (const std::int32_t digit : digits) {
    failures.wrote(std::printf("%d", digit));
  }
  failures.wrote(std::putchar('\n'));
  return finishStreams("bitrow", failures);
}
