// redefinition: inside main a local a hides the global a.
#include <cstdio>

#include "outputcheck.h"

int a = 1; // NOLINT: the global that the local a below hides; never read or written

int main() {
  const int a = 2; // NOLINT(misc-shadow): hiding the global is what this program shows
  std::printf("%d\n", a);
  return finishOutput("redefinition");
}
