// truthnorm: negating a nonzero value twice gives 1.
#include <cstdio>

#include "outputcheck.h"

int main() {
  std::printf("%d\n", static_cast<int>(!!42)); // NOLINT(readability-implicit-bool-conversion)
  return finishOutput("truthnorm");
}
