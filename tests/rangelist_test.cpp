// rangelist: prompts, echo line and listing for typed ends, read as "%d" reads them.
#include <string>

#include "harness.h"

namespace {

const std::string prompts = "input lower end:\ninput upper end:\n";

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
};

INSTANTIATE_TEST_SUITE_P(Ranges, RangelistTable, testing::ValuesIn(rangeCases), RowName());

TEST(Rangelist, ClosedStandardInputReadsBothEndsAsZero) {
  Invocation invocation{.program = programPath("rangelist"), .input = std::nullopt};
  EXPECT_TRUE(endedWith(run(invocation), prompts + "inputs: 0 0\n0 \n"));
}

TEST(Rangelist, ArgumentsChangeNothing) {
  Invocation invocation{
      .program = programPath("rangelist"), .args = {"-x", "5", "--help"}, .input = "1\n30\n"};
  EXPECT_TRUE(endedWith(run(invocation), prompts + "inputs: 1 30\n7 14 21 28 \n"));
}

TEST(Rangelist, ReadsBothEndsFromOneLineOfARegularFile) {
  // On a file the flush before each read moves the file offset back; nothing may be lost.
  Invocation invocation{
      .program = programPath("rangelist"), .input = "3 20\n", .inputFromFile = true};
  EXPECT_TRUE(endedWith(run(invocation), prompts + "inputs: 3 20\n7 14 \n"));
}

} // namespace
