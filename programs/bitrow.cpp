// bitrow: shows the number at the start of a line in decimal, in hexadecimal and as 16 binary
// digits.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "streamcheck.h"

int main() {
  char text[20] = {}; // empty text, value 0, when fgets reads nothing
  errno = 0;
  std::fgets(text, sizeof text, stdin);
  StreamErrnos errnos;
  keepReadErrno(errnos);
  // strtol gives 64 bits; the Integer keeps the low 32 of them.
  auto value = static_cast<std::int32_t>(std::strtol(text, nullptr, 0));
  std::printf("%d", value);
  std::printf("[CONTROL]as hex %x\n", static_cast<std::uint32_t>(value));

  std::int32_t digits[16];
  for (int pass = 16; pass >= 1; --pass) {
    const std::int32_t remainder = value % 2; // takes the sign of the value: 0, 1 or -1
    value /= 2;
    digits[pass - 1] = remainder;
  }
  for (const std::int32_t digit : digits) {
    std::printf("%d", digit);
  }
  std::putchar('\n');
  return finishStreams("bitrow", errnos);
}
