/* SPDX-License-Identifier: MIT */
/* sameblock.c: does not compile, as C17 or as C++20 */
int a = 1;

int main(void) {
  int a = 2;
  extern int a;
  return a;
}
