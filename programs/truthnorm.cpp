// SPDX-License-Identifier: MIT
// truthnorm: negating a nonzero value twice gives 1.
#include <cstdio>

#include "streamcheck.h"

int main() {
  Failures failures;
  // NOLINTNEXTLINE(readability-implicit-bool-conversion): the int-to-bool step is the subject
  failures.wrote(std::printf("%d\n", static_cast<int>(!!42)));
  return finishStreams("truthnorm", failures);
}
