// SPDX-License-Identifier: MIT
// redefinition: inside main a local a hides the global a.
#include <cstdio>

#include "streamcheck.h"

int a = 1; // the global that the local a below hides; never read or written

int main() {
  Failures failures;
  // cppcheck-suppress shadowVariable ; hiding the global a is what this program shows
  const int a = 2;
  failures.wrote(std::printf("%d\n", a));
  return finishStreams("redefinition", failures);
}
