// SPDX-License-Identifier: MIT
// radixecho: reads 32 bits in hexadecimal and shows them as unsigned hexadecimal and signed
// decimal.
#include <cstdint>
#include <cstdio>

#include "streamcheck.h"

int main() {
  Failures failures;
  bufferStandardInput();
  unsigned int bits = 0; // what "%x" fills
  failures.scanned(std::scanf("%x", &bits));
  failures.wrote(std::printf("hex: %x dec: %d\n", bits, static_cast<std::int32_t>(bits)));
  return finishStreams("radixecho", failures);
}
