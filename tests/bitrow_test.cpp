// SPDX-License-Identifier: MIT
// bitrow: the number at the start of a line in decimal, hexadecimal and sixteen binary digits.
#include <string>

#include "harness.h"
#include "table_runs.h"

namespace {

struct LineCase {
  std::string name;
  std::string input;
  std::string firstLine;  // without the newline
  std::string secondLine; // without the newline
};

class BitrowTable : public testing::TestWithParam<LineCase> {};

TEST_P(BitrowTable, WritesDecimalHexAndBinaryDigits) {
  const LineCase &row = GetParam();
  const std::string wanted = row.firstLine + "\n" + row.secondLine + "\n";
  EXPECT_TRUE(endedWith(runWithInput("bitrow", row.input), wanted));
}

const LineCase lineCases[] = {
    {"Five", "5\n", "5[CONTROL]as hex 5", "0000000000000101"},
    {"Zero", "0\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"HexPrefixLower", "0x1A\n", "26[CONTROL]as hex 1a", "0000000000011010"},
    {"HexPrefixUpper", "0X1a\n", "26[CONTROL]as hex 1a", "0000000000011010"},
    {"LeadingZeroIsOctal", "0777\n", "511[CONTROL]as hex 1ff", "0000000111111111"},
    {"EightIsNoOctalDigit", "08\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"HexPrefixWithoutDigit", "0x\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"NoBinaryPrefix", "0b101\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"NoBinaryPrefixUpper", "0B101\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"NoBinaryPrefixAfterMinus", "-0b101\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"NoBinaryPrefixAfterPlus", "+0b1\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"NoBinaryPrefixAfterBlanks", "  0b1\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"NoBinaryPrefixAfterVerticalTab", "\v0B1\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"BinaryPrefixWithoutDigit", "0bx\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"OctalZeroThenB", "00b1\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"HexDigitBInsideHex", "0x0b1\n", "177[CONTROL]as hex b1", "0000000010110001"},
    // Only a b right after a leading 0 ends the text: elsewhere it is a hex digit or ends an
    // octal number as any letter does.
    {"HexDigitBAfterThePrefix", "0xb\n", "11[CONTROL]as hex b", "0000000000001011"},
    {"HexDigitUpperBAfterThePrefix", "0xB\n", "11[CONTROL]as hex b", "0000000000001011"},
    {"OctalOneThenB", "01b\n", "1[CONTROL]as hex 1", "0000000000000001"},
    {"OctalOneThenUpperB", "01B\n", "1[CONTROL]as hex 1", "0000000000000001"},
    {"BinaryDigitAsTheNineteenth", std::string(16, ' ') + "0b1\n", "0[CONTROL]as hex 0",
     "0000000000000000"},
    {"BinaryPrefixCutByTheNineteenth", std::string(17, ' ') + "0b1\n", "0[CONTROL]as hex 0",
     "0000000000000000"},
    {"WhiteSpaceAndPlusSign", "\t +42\n", "42[CONTROL]as hex 2a", "0000000000101010"},
    {"TrailingTextIgnored", "12abc\n", "12[CONTROL]as hex c", "0000000000001100"},
    {"PointEndsNumber", "3.9\n", "3[CONTROL]as hex 3", "0000000000000011"},
    {"NoFinalNewline", "12", "12[CONTROL]as hex c", "0000000000001100"},
    {"Letters", "abc\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"EmptyLine", "\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"LoneMinus", "-\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"MinusBlankFive", "- 5\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"SixteenOnes", "65535\n", "65535[CONTROL]as hex ffff", "1111111111111111"},
    {"OnlyLowSixteenDigits", "65537\n", "65537[CONTROL]as hex 10001", "0000000000000001"},
    {"LargestInteger", "2147483647\n", "2147483647[CONTROL]as hex 7fffffff", "1111111111111111"},
    {"TwoToThe31WrapsNegative", "2147483648\n", "-2147483648[CONTROL]as hex 80000000",
     "0000000000000000"},
    {"TwoToThe32MinusOneIsMinusOne", "4294967295\n", "-1[CONTROL]as hex ffffffff",
     "000000000000000-1"},
    {"TwoToThe32IsZero", "4294967296\n", "0[CONTROL]as hex 0", "0000000000000000"},
    {"MinusOne", "-1\n", "-1[CONTROL]as hex ffffffff", "000000000000000-1"},
    {"MinusFive", "-5\n", "-5[CONTROL]as hex fffffffb", "0000000000000-10-1"},
    {"MinusSix", "-6\n", "-6[CONTROL]as hex fffffffa", "0000000000000-1-10"},
    {"NegativeHex", "-0x10\n", "-16[CONTROL]as hex fffffff0", "00000000000-10000"},
    {"MinusTwoToThe15", "-32768\n", "-32768[CONTROL]as hex ffff8000", "-1000000000000000"},
    {"SmallestInteger", "-2147483648\n", "-2147483648[CONTROL]as hex 80000000", "0000000000000000"},
    {"NineteenNinesClampToMinusOne", "9999999999999999999\n", "-1[CONTROL]as hex ffffffff",
     "000000000000000-1"},
    {"TwentyNinesOnlyNineteenRead", "99999999999999999999\n", "-1[CONTROL]as hex ffffffff",
     "000000000000000-1"},
    {"MostNegativeHexClampsToZero", "-0xFFFFFFFFFFFFFFFF\n", "0[CONTROL]as hex 0",
     "0000000000000000"},
    {"OnlyFirstNineteenCharactersRead", "1234567890123456789012345\n",
     "2112454933[CONTROL]as hex 7de98115", "1000000100010101"},
    {"EighteenBlanksLeaveOneDigit", std::string(18, ' ') + "12345\n", "1[CONTROL]as hex 1",
     "0000000000000001"},
    {"OnlyTheFirstLineCounts", "9\n7\n", "9[CONTROL]as hex 9", "0000000000001001"},
    {"EmptyInputIsZero", "", "0[CONTROL]as hex 0", "0000000000000000"},
};

INSTANTIATE_TEST_SUITE_P(Lines, BitrowTable, testing::ValuesIn(lineCases), RowName());

} // namespace

std::vector<TableRun> bitrowRuns() {
  return inputsOf(lineCases);
}
