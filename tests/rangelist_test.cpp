// SPDX-License-Identifier: MIT
// rangelist: prompts, echo line and listing for typed ends, read as "%d" reads them.
#include <cstdint>
#include <random>
#include <string>

#include "harness.h"
#include "table_runs.h"

namespace {

const std::string &prompts = rangelistPrompts;

struct RangeCase {
  std::string name;
  std::string input;
  std::string afterPrompts;
};

class RangelistTable : public testing::TestWithParam<RangeCase> {};

TEST_P(RangelistTable, WritesPromptsEchoAndListing) {
  const RangeCase &row = GetParam();
  EXPECT_TRUE(endedWith(runWithInput("rangelist", row.input), prompts + row.afterPrompts));
}

const RangeCase rangeCases[] = {
    {"OneToThirty", "1\n30\n", "inputs: 1 30\n7 14 21 28 \n"},
    {"NegativeUpToZero", "-15\n0\n", "inputs: -15 0\n-14 -7 0 \n"},
    {"AcrossZeroOnMultiples", "-7\n7\n", "inputs: -7 7\n-7 0 7 \n"},
    {"NoMultipleGivesEmptyLine", "1\n6\n", "inputs: 1 6\n\n"},
    {"LowerAboveUpperListsNothing", "20\n10\n", "inputs: 20 10\n"},
    {"SingleMultiple", "7\n7\n", "inputs: 7 7\n7 \n"},
    {"SingleNonMultiple", "8\n8\n", "inputs: 8 8\n\n"},
    {"ZeroAlone", "0\n0\n", "inputs: 0 0\n0 \n"},
    {"BothOnOneLine", "3 20\n", "inputs: 3 20\n7 14 \n"},
    {"PlusSignsAndBlanks", "+7\n  +14\n", "inputs: 7 14\n7 14 \n"},
    {"TabsEmptyLinesAndCarriageReturns", "\n\t 5\r\n\n\v\f 9\r\n", "inputs: 5 9\n7 \n"},
    {"LeadingZerosAreDecimal", "010\n021\n", "inputs: 10 21\n14 21 \n"},
    {"UpToLargestInteger", "2147483640\n2147483647\n",
     "inputs: 2147483640 2147483647\n2147483646 \n"},
    {"FromSmallestInteger", "-2147483648\n-2147483640\n",
     "inputs: -2147483648 -2147483640\n-2147483646 \n"},
    {"TwoToThe32ReadsAsZero", "4294967296\n7\n", "inputs: 0 7\n0 7 \n"},
    {"TwoToThe31ReadsAsSmallest", "2147483648\n-2147483647\n",
     "inputs: -2147483648 -2147483647\n\n"},
    {"TwentyNinesReadAsMinusOne", "99999999999999999999\n1\n", "inputs: -1 1\n0 \n"},
    {"MinusTwentyNinesReadAsZero", "-99999999999999999999\n1\n", "inputs: 0 1\n0 \n"},
    {"NoFinalNewline", "1\n30", "inputs: 1 30\n7 14 21 28 \n"},
    {"HexPrefixReadsAsZeroThenStops", "0x10\n20\n", "inputs: 0 0\n0 \n"},
    // Failed reads leave an end at 0.
    {"LettersFailBothReads", "abc\n5\n", "inputs: 0 0\n0 \n"},
    {"PointStopsSecondRead", "3.5\n9\n", "inputs: 3 0\n"},
    {"LoneSignFailsAndIsConsumed", "-\n14\n", "inputs: 0 14\n0 7 14 \n"},
    {"EndOfInputAfterLowerEnd", "-9\n", "inputs: -9 0\n-7 0 \n"},
    {"EmptyInput", "", "inputs: 0 0\n0 \n"},
    {"BlanksOnly", " \n\n\t\n", "inputs: 0 0\n0 \n"},
    // A sign at which one read stopped starts the next number.
    {"SignAfterAStopStartsTheUpperEnd", "3-5", "inputs: 3 -5\n"},
    {"SecondSignAfterAFailedSign", "--5 7", "inputs: 0 -5\n"},
    {"PlusAfterAStopStartsTheUpperEnd", "-20+14", "inputs: -20 14\n-14 -7 0 7 14 \n"},
};

INSTANTIATE_TEST_SUITE_P(Ranges, RangelistTable, testing::ValuesIn(rangeCases), RowName());

TEST(Rangelist, ArgumentsChangeNothing) {
  Invocation invocation{
      .program = programPath("rangelist"), .args = {"-x", "5", "--help"}, .input = "1\n30\n"};
  EXPECT_TRUE(endedWith(run(invocation), prompts + "inputs: 1 30\n7 14 21 28 \n"));
}

TEST(Rangelist, ReadsBothEndsFromOneLineOfARegularFile) {
  // On a file the flush before each read moves the file offset back; nothing may be lost.
  Invocation invocation{
      .program = programPath("rangelist"), .input = "3 20\n", .inputFrom = InputFrom::file};
  EXPECT_TRUE(endedWith(run(invocation), prompts + "inputs: 3 20\n7 14 \n"));
}

testing::AssertionResult listsLikeTheReference(std::int64_t lowerEnd, std::int64_t upperEnd) {
  const std::string ends = std::to_string(lowerEnd) + " " + std::to_string(upperEnd);
  const Outcome outcome = runWithInput("rangelist", ends + "\n");
  const std::string wanted =
      prompts + "inputs: " + ends + "\n" + referenceListing(lowerEnd, upperEnd);
  if (outcome.out == wanted && outcome.err.empty() && outcome.exitCode() == 0) {
    return testing::AssertionSuccess();
  }
  std::size_t differsAt = 0;
  while (differsAt < wanted.size() && differsAt < outcome.out.size() &&
         wanted[differsAt] == outcome.out[differsAt]) {
    ++differsAt;
  }
  const std::size_t from = differsAt < 40 ? 0 : differsAt - 40;
  return testing::AssertionFailure()
         << "range " << ends << ": output differs at byte " << differsAt << " of " << wanted.size()
         << "\nwanted ..." << visible(wanted.substr(from, 80)) << "\ngot    ..."
         << visible(outcome.out.substr(from, 80)) << "\nexit status " << outcome.exitCode()
         << ", stderr " << visible(outcome.err);
}

struct WideCase {
  std::string name;
  std::int64_t lowerEnd;
  std::int64_t upperEnd;
};

class RangelistWide : public testing::TestWithParam<WideCase> {};

TEST_P(RangelistWide, ListsLikeAWalkOverEveryInteger) {
  EXPECT_TRUE(listsLikeTheReference(GetParam().lowerEnd, GetParam().upperEnd));
}

constexpr std::int64_t largest = 2147483647;
constexpr std::int64_t smallest = -2147483648;

// Whole blocks of 10000 integers are written at once, partial ones and the magnitudes below
// 10000 one by one: these ranges cross each change of length and sign and each kind of end.
const WideCase wideCases[] = {
    {"AcrossZero", -25000, 25000},
    {"FiveDigitsToSix", 79997, 120003},
    {"SixDigitsToSeven", 979997, 1020003},
    {"SevenDigitsToEight", 9979997, 10020003},
    {"EightDigitsToNine", 99979997, 100020003},
    {"NineDigitsToTen", 999979997, 1000020003},
    {"MinusFiveDigitsToSix", -120003, -79997},
    {"MinusNineDigitsToTen", -1000020003, -999979997},
    {"UpToLargest", largest - 70001, largest},
    {"FromSmallest", smallest, smallest + 70001},
    {"WholeBlocksOnly", 10000, 29999},
    {"WholeNegativeBlocksOnly", -29999, -10000},
    {"EndsOnMultiples", 70000, 140000},
    {"EndsOffMultiples", 10001, 30002},
    {"EndsJustInsideBlocks", 9999, 30000},
    {"SingleMultipleInABlock", 20006, 20006},
    {"SingleNegativeMultiple", -20006, -20006},
    {"SingleNonMultipleInABlock", 20007, 20007},
    {"LargestAlone", largest, largest},
    {"SmallestAlone", smallest, smallest},
    {"Wide", -20000000, 20000000},
};

INSTANTIATE_TEST_SUITE_P(Ranges, RangelistWide, testing::ValuesIn(wideCases), RowName());

TEST(RangelistWide, RandomRangesListLikeTheReference) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed makes every run the same
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<std::int64_t> anywhere(smallest, largest);
  std::uniform_int_distribution<std::int64_t> length(0, 200000);
  for (int i = 0; i < 60; ++i) {
    const std::int64_t lowerEnd = std::min(anywhere(random), largest - 200000);
    ASSERT_TRUE(listsLikeTheReference(lowerEnd, lowerEnd + length(random)));
  }
}

} // namespace

std::vector<TableRun> rangelistRuns() {
  return inputsOf(rangeCases);
}
