// SPDX-License-Identifier: MIT
// radixecho: 32 bits read by "%x", shown as unsigned hexadecimal and as signed decimal.
#include <string>

#include "glibc_reading.h"
#include "harness.h"
#include "table_runs.h"

namespace {

struct HexCase {
  std::string name;
  std::string input;
  Expected line; // without its newline
};

class RadixechoTable : public testing::TestWithParam<HexCase> {};

TEST_P(RadixechoTable, ShowsTheBitsTwice) {
  const HexCase &row = GetParam();
  EXPECT_TRUE(endedAsExpected(runWithInput("radixecho", row.input), row.input, row.line + "\n"));
}

const HexCase hexCases[] = {
    {"LowerCase", "ff\n", "hex: ff dec: 255"},
    {"UpperCase", "FF\n", "hex: ff dec: 255"},
    {"PrefixLower", "0x1A\n", "hex: 1a dec: 26"},
    {"PrefixUpper", "0X1a\n", "hex: 1a dec: 26"},
    {"LeadingWhiteSpace", "\n\t 7f\n", "hex: 7f dec: 127"},
    {"PlusSign", "+7f\n", "hex: 7f dec: 127"},
    {"Zero", "0\n", "hex: 0 dec: 0"},
    {"LeadingZerosDropped", "00000000ff\n", "hex: ff dec: 255"},
    {"TopBitSetIsNegative", "ABCDEF12\n", "hex: abcdef12 dec: -1412567278"},
    {"LargestInteger", "7fffffff\n", "hex: 7fffffff dec: 2147483647"},
    {"SmallestInteger", "80000000\n", "hex: 80000000 dec: -2147483648"},
    {"AllBitsSet", "ffffffff\n", "hex: ffffffff dec: -1"},
    {"MinusOne", "-1\n", "hex: ffffffff dec: -1"},
    {"MinusWithPrefix", "-0x10\n", "hex: fffffff0 dec: -16"},
    {"MinusLargest", "  -0X7FFFFFFF\n", "hex: 80000001 dec: -2147483647"},
    {"MinusTopBit", "-80000000\n", "hex: 80000000 dec: -2147483648"},
    {"MinusBeyondTopBit", "-80000001\n", "hex: 7fffffff dec: 2147483647"},
    {"NineDigitsKeepLastEight", "123456789\n", "hex: 23456789 dec: 591751049"},
    {"TwoToThe32", "100000000\n", "hex: 0 dec: 0"},
    {"NineLettersF", "fffffffff\n", "hex: ffffffff dec: -1"},
    {"SixteenLettersF", "ffffffffffffffff\n", "hex: ffffffff dec: -1"},
    {"SeventeenDigitsSaturate", "10000000000000000\n", "hex: ffffffff dec: -1"},
    {"SeventeenDigitsSaturateLowBitsToo", "10000000000000001\n", "hex: ffffffff dec: -1"},
    {"MinusSixteenLettersF", "-ffffffffffffffff\n", "hex: 1 dec: 1"},
    {"MinusSeventeenDigitsSaturate", "-10000000000000000\n", "hex: ffffffff dec: -1"},
    {"StopsAtNonDigit", "12g\n", "hex: 12 dec: 18"},
    {"OnlyTheFirstNumber", "1 2\n", "hex: 1 dec: 1"},
    {"NoFinalNewline", "ff", "hex: ff dec: 255"},
    // A failed read leaves the value 0.
    {"LetterG", "g\n", "hex: 0 dec: 0"},
    {"XFirst", "x5\n", "hex: 0 dec: 0"},
    {"Point", ".5\n", "hex: 0 dec: 0"},
    {"LoneMinus", "-\n", "hex: 0 dec: 0"},
    {"MinusBlankFive", "- 5\n", "hex: 0 dec: 0"},
    {"EmptyInput", "", "hex: 0 dec: 0"},
    {"NewlinesOnly", "\n\n\n", "hex: 0 dec: 0"},
    // %x fails on 0x with no digit after it (C17 7.21.6.2). glibc up to 2.41 reads it as the
    // number 0 (glibc bug 12701, mended in 2.42); from then on the read fails and the value keeps
    // its 0, so that every glibc version seen writes the same line.
    {"HexPrefixWithoutDigit", "0xg\n", {{"2.36 2.41 2.43", "hex: 0 dec: 0"}}},
    {"UpperCaseHexPrefixAtTheEndOfTheLine", "-0X\n", {{"2.36 2.41 2.43", "hex: 0 dec: 0"}}},
};

INSTANTIATE_TEST_SUITE_P(Inputs, RadixechoTable, testing::ValuesIn(hexCases), RowName());

} // namespace

std::vector<TableRun> radixechoRuns() {
  return inputsOf(hexCases);
}
