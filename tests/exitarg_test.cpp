// SPDX-License-Identifier: MIT
// exitarg: the first argument, converted as atoi converts it, becomes the exit status.
#include <string>

#include "harness.h"
#include "table_runs.h"

namespace {

struct ArgumentCase {
  std::string name;
  std::vector<std::string> args;
  int status; // as the parent sees it: the low 8 bits
};

class ExitargTable : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ExitargTable, ExitsWithTheArgumentAndWritesNothing) {
  const ArgumentCase &row = GetParam();
  EXPECT_TRUE(
      endedWith(run({.program = programPath("exitarg"), .args = row.args}), "", row.status));
}

const ArgumentCase argumentCases[] = {
    {"FortyTwo", {"42"}, 42},
    {"ThreeHundredKeepsLow8Bits", {"300"}, 44},
    {"TwoHundredFiftySix", {"256"}, 0},
    {"MinusOne", {"-1"}, 255},
    {"MinusTwoHundredFiftySix", {"-256"}, 0},
    {"BlanksThenDigitsThenLetters", {"  17abc"}, 17},
    {"TabAndNewlineFirst", {"\t\n12"}, 12},
    {"BlankThenMinusSeven", {" -7"}, 249},
    {"PlusSign", {"+5"}, 5},
    {"LeadingZerosAreDecimal", {"007"}, 7},
    {"NoHexPrefix", {"0x10"}, 0},
    {"PointEndsNumber", {"3.9"}, 3},
    {"NoExponent", {"1e3"}, 1},
    {"Letters", {"abc"}, 0},
    {"EmptyArgument", {""}, 0},
    {"SignThenBlank", {"- 3"}, 0},
    {"TwoToThe32PlusOne", {"4294967297"}, 1},
    {"TwoToThe32MinusOne", {"4294967295"}, 255},
    {"TwoToThe31", {"2147483648"}, 0},
    {"Largest64Bit", {"9223372036854775807"}, 255},
    {"Beyond64BitClampsHigh", {"9223372036854775808"}, 255},
    {"TwentyNines", {"99999999999999999999"}, 255},
    {"Smallest64Bit", {"-9223372036854775808"}, 0},
    {"MinusTwentyNinesClampsLow", {"-99999999999999999999"}, 0},
    {"OnlyTheFirstArgumentCounts", {"3", "9"}, 3},
    {"EmptyFirstArgumentStillCounts", {"", "9"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Arguments, ExitargTable, testing::ValuesIn(argumentCases), RowName());

TEST(Exitarg, WithoutArgumentSaysSoAndExits255) {
  EXPECT_TRUE(endedWith(run({.program = programPath("exitarg"), .input = std::nullopt}),
                        "No argument given.\n", 255));
}

TEST(Exitarg, UnwritableMessageStillExits255Silently) {
  for (const OutputTo output : {OutputTo::devFull, OutputTo::closed}) {
    EXPECT_TRUE(endedWith(run({.program = programPath("exitarg"), .output = output}), "", 255));
  }
}

} // namespace

// The table's runs, and the run without an argument of the test above.
std::vector<TableRun> exitargRuns() {
  const auto runOf = [](const ArgumentCase &row) { return TableRun{row.name, row.args, ""}; };
  std::vector<TableRun> runs;
  std::transform(std::begin(argumentCases), std::end(argumentCases), std::back_inserter(runs),
                 runOf);
  runs.push_back({"WithoutArgument", {}, std::nullopt});
  return runs;
}
