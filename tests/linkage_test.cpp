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

TEST(Linkage, RedefinitionKeepsItsGlobalAHoldingOne) {
  const std::string program = programPath("redefinition");
  const Outcome symbols = run({.program = "/usr/bin/nm", .args = {program}});
  const std::size_t at = symbols.out.find(" D a\n");
  ASSERT_NE(at, std::string::npos) << "no initialized global a: " << symbols.describe();
  const std::size_t lineStart = symbols.out.rfind('\n', at) + 1; // 0 on the first line
  const unsigned long long address =
      std::stoull(symbols.out.substr(lineStart, at - lineStart), nullptr, 16);
  const Outcome contents =
      run({.program = "/usr/bin/objdump",
           .args = {"-s", "-j", ".data", "--start-address=" + std::to_string(address),
                    "--stop-address=" + std::to_string(address + 4), program}});
  EXPECT_NE(contents.out.find(" 01000000 "), std::string::npos) << contents.describe();
}

} // namespace
