// SPDX-License-Identifier: MIT
// Very long input: a 10 MB line, a 100 MB run of digits as one token, a 100 MB word. Every
// program ends with its documented output. (bench/long-input measures their memory.)
#include <string>

#include "harness.h"

namespace {

constexpr std::size_t tenMB = 10'000'000;
constexpr std::size_t hundredMB = 100'000'000;

struct LongCase {
  std::string name;
  std::string program;
  std::string (*input)();
  std::string expected;
};

class LongInput : public testing::TestWithParam<LongCase> {};

TEST_P(LongInput, EndsWithTheDocumentedOutput) {
  const LongCase &row = GetParam();
  EXPECT_TRUE(endedWith(runWithInput(row.program, row.input()), row.expected));
}

// White space before the numbers on one line of 10 MB.
std::string blankLine() {
  return std::string(tenMB, ' ') + "1 30\n";
}
// One token of 100 MB digits: leading zeros, then 7 (or ff in hexadecimal).
std::string zerosThenSeven() {
  return std::string(hundredMB, '0') + "7 14 w\n";
}
std::string zerosThenFF() {
  return std::string(hundredMB, '0') + "ff\n";
}
// One token of 100 MB of nines: beyond 64 bits.
std::string nines() {
  return std::string(hundredMB, '9') + " 14 w\n";
}
// One word of 100 MB.
std::string word() {
  return "1 2 " + std::string(hundredMB, 'w') + "\n";
}
std::string letters() {
  return std::string(hundredMB, 'g') + "\n";
}
// A line of 10 MB after its number.
std::string longTail() {
  return "12" + std::string(tenMB, 'x') + "\n";
}

const std::string mixechoPrompt = "input an integer, a float, then a string.\n";

const LongCase longCases[] = {
    {"rangelist_BlankLine", "rangelist", blankLine,
     rangelistPrompts + "inputs: 1 30\n7 14 21 28 \n"},
    {"rangelist_LongDigits", "rangelist", zerosThenSeven,
     rangelistPrompts + "inputs: 7 14\n7 14 \n"},
    {"rangelist_LongNines", "rangelist", nines, rangelistPrompts + "inputs: -1 14\n0 7 14 \n"},
    {"rangelist_LongWord", "rangelist", letters, rangelistPrompts + "inputs: 0 0\n0 \n"},
    {"bitrow_BlankLine", "bitrow", blankLine, "0[CONTROL]as hex 0\n0000000000000000\n"},
    {"bitrow_LongDigits", "bitrow", nines, "-1[CONTROL]as hex ffffffff\n000000000000000-1\n"},
    {"bitrow_LongTail", "bitrow", longTail, "12[CONTROL]as hex c\n0000000000001100\n"},
    {"mixecho_BlankLine", "mixecho", blankLine, mixechoPrompt + "1 30.000000 \n"},
    {"mixecho_LongDigits", "mixecho", zerosThenSeven, mixechoPrompt + "7 14.000000 w\n"},
    {"mixecho_LongNines", "mixecho", nines, mixechoPrompt + "-1 14.000000 w\n"},
    {"mixecho_LongWord", "mixecho", word, mixechoPrompt + "1 2.000000 wwwwwwwwwwwwwwwwwwwwwww\n"},
    {"radixecho_BlankLine", "radixecho", blankLine, "hex: 1 dec: 1\n"},
    {"radixecho_LongDigits", "radixecho", zerosThenFF, "hex: ff dec: 255\n"},
    {"radixecho_LongWord", "radixecho", letters, "hex: 0 dec: 0\n"},
};

INSTANTIATE_TEST_SUITE_P(Programs, LongInput, testing::ValuesIn(longCases), RowName());

} // namespace
