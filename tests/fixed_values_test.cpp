// SPDX-License-Identifier: MIT
// wrapshow, redefinition and truthnorm: one fixed line each, whatever the arguments and input.
#include <string>

#include "harness.h"
#include "table_runs.h"

namespace {

struct FixedCase {
  std::string name; // the program
  std::string line; // all it writes
};

struct RunCase {
  FixedCase program;
  std::string how;
  std::vector<std::string> args;
  std::optional<std::string> input;
};

class FixedValue : public testing::TestWithParam<RunCase> {};

TEST_P(FixedValue, WritesItsOneLine) {
  const RunCase &row = GetParam();
  EXPECT_TRUE(endedWith(
      run({.program = programPath(row.program.name), .args = row.args, .input = row.input}),
      row.program.line));
}

std::vector<RunCase> runCases() {
  // wrapshow: 32 bits of -1 as unsigned, not -1 nor the 64-bit 18446744073709551615.
  const FixedCase programs[] = {
      {"wrapshow", "4294967295\n"}, {"redefinition", "2\n"}, {"truthnorm", "1\n"}};
  std::vector<RunCase> cases;
  for (const FixedCase &program : programs) {
    cases.push_back({program, "EmptyInput", {}, ""});
    cases.push_back({program, "ClosedInput", {}, std::nullopt});
    cases.push_back({program, "ArgumentsAndInput", {"-1", "--help", "x"}, "5\n"});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, FixedValue, testing::ValuesIn(runCases()),
                         [](const testing::TestParamInfo<RunCase> &info) {
                           return info.param.program.name + "_" + info.param.how;
                         });

} // namespace

std::vector<TableRun> fixedValueRuns(const std::string &program) {
  std::vector<TableRun> runs;
  for (const RunCase &row : runCases()) {
    if (row.program.name == program) {
      runs.push_back({row.how, row.args, row.input});
    }
  }
  return runs;
}
