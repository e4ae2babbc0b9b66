// SPDX-License-Identifier: MIT
// locview: where a value, its by-value copy and a pointer to it are stored.
#include <cstdint>
#include <cstdio>

#include "streamcheck.h"

namespace {

// "%x" shows the low 32 bits of an address, taken as an unsigned number.
unsigned int lowBits(const void *address) {
  return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(address));
}

void printLoc(int y, Failures &failures) {
  failures.wrote(std::printf("Address of y is %x\n", lowBits(&y)));
}

void printPointerLoc(const int *x, Failures &failures) {
  failures.wrote(std::printf("Adress of x is %x\n", lowBits(static_cast<const void *>(&x))));
  failures.wrote(std::printf("Adress the x pointer points to is %x\n", lowBits(x)));
  failures.wrote(std::printf("Adress of whatever *x is is %x\n", static_cast<unsigned int>(*x)));
}

} // namespace

int main() {
  Failures failures;
  const int a = 43690;
  failures.wrote(std::printf("Address of a is %x\n", lowBits(&a)));
  printLoc(a, failures);
  printPointerLoc(&a, failures);
  return finishStreams("locview", failures);
}
