// SPDX-License-Identifier: MIT
// In a terminal each prompt must show before the read that it asks for.
#include <string>
#include <vector>

#include "harness.h"

namespace {

TEST(Terminal, RangelistShowsEachPromptBeforeItsRead) {
  TerminalSession session(programPath("rangelist"));
  ASSERT_TRUE(session.readUntil("input lower end:\r\n", 5000)) << visible(session.screen());
  EXPECT_FALSE(session.readUntil("input upper end:", 300))
      << "second prompt before the first read: " << visible(session.screen());
  session.type("1\n");
  ASSERT_TRUE(session.readUntil("input upper end:\r\n", 5000)) << visible(session.screen());
  EXPECT_FALSE(session.readUntil("inputs:", 300)) << visible(session.screen());
  session.type("30\n");
  EXPECT_TRUE(session.readUntil("inputs: 1 30\r\n7 14 21 28 \r\n", 5000))
      << visible(session.screen());
  EXPECT_EQ(session.exitStatus(), 0);
}

struct SilentCase {
  std::string name; // the program
  std::vector<std::string> args;
  std::string lastLine;
  int status;
};

class TerminalNoRead : public testing::TestWithParam<SilentCase> {};

TEST_P(TerminalNoRead, EndsWithoutWaitingForInput) {
  const SilentCase &row = GetParam();
  TerminalSession session(programPath(row.name), row.args);
  EXPECT_TRUE(session.readUntil(row.lastLine, 5000)) << visible(session.screen());
  EXPECT_EQ(session.exitStatus(), row.status) << visible(session.screen());
}

const SilentCase silentCases[] = {
    {"locview", {}, "Adress of whatever *x is is aaaa\r\n", 0},
    {"exitarg", {}, "No argument given.\r\n", 255},
    {"wrapshow", {}, "4294967295\r\n", 0},
    {"redefinition", {}, "2\r\n", 0},
    {"truthnorm", {}, "1\r\n", 0},
};

INSTANTIATE_TEST_SUITE_P(Programs, TerminalNoRead, testing::ValuesIn(silentCases), RowName());

TEST(Terminal, ExitargWithAnArgumentWritesNothing) {
  TerminalSession session(programPath("exitarg"), {"300"});
  EXPECT_EQ(session.exitStatus(), 44);
  EXPECT_FALSE(session.readUntil("\n", 100)) << visible(session.screen());
}

} // namespace
