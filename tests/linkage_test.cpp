// Each program needs the C library alone at run time.
#include <string>

#include "harness.h"

namespace {

class Linkage : public testing::TestWithParam<std::string> {};

TEST_P(Linkage, NeedsOnlyLibc) {
  Invocation invocation{.program = "/usr/bin/readelf", .args = {"-d", programPath(GetParam())}};
  const Outcome outcome = run(invocation);
  ASSERT_EQ(outcome.exitCode(), 0) << outcome.describe();
  std::string needed;
  for (std::size_t at = outcome.out.find("(NEEDED)"); at != std::string::npos;
       at = outcome.out.find("(NEEDED)", at + 1)) {
    const std::size_t open = outcome.out.find('[', at);
    needed += outcome.out.substr(open + 1, outcome.out.find(']', open) - open - 1) + " ";
  }
  EXPECT_EQ(needed, "libc.so.6 ");
}

INSTANTIATE_TEST_SUITE_P(Programs, Linkage,
                         testing::Values("rangelist", "bitrow", "mixecho", "radixecho", "locview",
                                         "exitarg", "wrapshow", "redefinition", "truthnorm"),
                         [](const testing::TestParamInfo<std::string> &info) {
                           return info.param;
                         });

} // namespace
