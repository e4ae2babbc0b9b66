// locview: where a value, its by-value copy and a pointer to it are stored.
#include <cstdint>
#include <cstdio>

#include "streamcheck.h"

namespace {

// "%x" shows the low 32 bits of an address, taken as an unsigned number.
unsigned int lowBits(const void *address) {
  return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(address));
}

void printLoc(int y) {
  std::printf("Address of y is %x\n", lowBits(&y));
}

void printPointerLoc(const int *x) {
  std::printf("Adress of x is %x\n", lowBits(static_cast<const void *>(&x)));
  std::printf("Adress the x pointer points to is %x\n", lowBits(x));
  std::printf("Adress of whatever *x is is %x\n", static_cast<unsigned int>(*x));
}

} // namespace

int main() {
  const int a = 43690;
  std::printf("Address of a is %x\n", lowBits(&a));
  printLoc(a);
  printPointerLoc(&a);
  return finishStreams("locview");
}
