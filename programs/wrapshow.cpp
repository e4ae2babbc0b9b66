// SPDX-License-Identifier: MIT
// wrapshow: the Integer -1 read as unsigned is 4294967295.
#include <cstdio>

#include "streamcheck.h"

int main() {
  Failures failures;
  const int value = -1;
  failures.wrote(std::printf("%u\n", static_cast<unsigned int>(value)));
  return finishStreams("wrapshow", failures);
}
