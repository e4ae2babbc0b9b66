// The tests' main: the test process ends with ctest, and with it every program it started.
#include <gtest/gtest.h>
#include <unistd.h>

#include "harness.h"

int main(int argc, char **argv) {
  endWithParent(getppid());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
