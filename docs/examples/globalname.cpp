// SPDX-License-Identifier: MIT
// globalname.cpp: the hidden global named as ::a
#include <cstdio>

int a = 1;

int main() {
  int a = 2;
  std::printf("%d %d\n", a, ::a);
}
