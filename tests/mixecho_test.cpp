// SPDX-License-Identifier: MIT
// mixecho: an integer, a single-precision real number and a word, read by one scanf.
#include <string>

#include "glibc_reading.h"
#include "harness.h"
#include "table_runs.h"

namespace {

const std::string prompt = "input an integer, a float, then a string.\n";

std::string repeated(const std::string &text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) {
    result += text;
  }
  return result;
}

struct EchoCase {
  std::string name;
  std::string input;
  Expected echo; // the line after the prompt, without its newline
};

class MixechoTable : public testing::TestWithParam<EchoCase> {};

TEST_P(MixechoTable, EchoesWhatEachConversionRead) {
  const EchoCase &row = GetParam();
  EXPECT_TRUE(
      endedAsExpected(runWithInput("mixecho", row.input), row.input, prompt + row.echo + "\n"));
}

const EchoCase echoCases[] = {
    {"OneLine", "42 3.14 hello\n", "42 3.140000 hello"},
    {"ThreeLinesWithEmptyLines", "\n42\n\n3.14\n\nhello\n", "42 3.140000 hello"},
    {"TabsAndBlanks", "\t-7\t0.1 world\n", "-7 0.100000 world"},
    {"EveryWhiteSpace", " \t\n\v\f\r1\r\n\v2\f\tw\n", "1 2.000000 w"},
    {"SignsAndLeadingZeros", "+5 +5 +5\n", "5 5.000000 +5"},
    {"LeadingZeros", "007 007 007\n", "7 7.000000 007"},
    {"RealWhereTheIntegerBelongs", "3.5 7 w\n", "3 0.500000 7"},
    {"WordRightAfterTheNumber", "1 2.5e5abc\n", "1 250000.000000 abc"},
    {"SecondPointStartsTheWord", "1 2.5.6\n", "1 2.500000 .6"},
    {"WordEndsAtWhiteSpace", "1 2 hello world\n", "1 2.000000 hello"},
    {"PunctuationInWord", "1 2 a,b;c\n", "1 2.000000 a,b;c"},
    {"NoFinalNewline", "1 2 w", "1 2.000000 w"},
    {"FifteenCharacterWord", "1 2 123456789012345\n", "1 2.000000 123456789012345"},
    {"WordOf23BytesFits", "1 2 abcdefghijklmnopqrstuvw\n", "1 2.000000 abcdefghijklmnopqrstuvw"},
    {"LongerWordKeepsFirst23Bytes", "1 2 abcdefghijklmnopqrstuvwxyz0123456789\n",
     "1 2.000000 abcdefghijklmnopqrstuvw"},
    {"LongWordMayCutACharacter", "1 2 " + repeated("\xc3\xa9", 13) + "\n",
     "1 2.000000 " + repeated("\xc3\xa9", 11) + "\xc3"},
    {"BytesAbove127InWord", "1 2 \xff\x80\xfe\n", "1 2.000000 \xff\x80\xfe"},
    {"NulByteEndsThePrintedWord", std::string("1 2 ab\0cd\n", 10), "1 2.000000 ab"},
    // Integers beyond 32 and 64 bits keep the low 32 bits of the clamped 64-bit number.
    {"LargestInteger", "2147483647 1 w\n", "2147483647 1.000000 w"},
    {"SmallestInteger", "-2147483648 1 w\n", "-2147483648 1.000000 w"},
    {"TwoToThe31", "2147483648 1 w\n", "-2147483648 1.000000 w"},
    {"TwoToThe32MinusOne", "4294967295 1 w\n", "-1 1.000000 w"},
    {"TwoToThe32", "4294967296 1 w\n", "0 1.000000 w"},
    {"TwoToThe32PlusOne", "4294967297 1 w\n", "1 1.000000 w"},
    {"BelowSmallestInteger", "-2147483649 1 w\n", "2147483647 1.000000 w"},
    {"TwentyNinesClampHigh", "99999999999999999999 1 w\n", "-1 1.000000 w"},
    {"MinusTwentyNinesClampLow", "-99999999999999999999 1 w\n", "0 1.000000 w"},
    // The real number is rounded once, to the nearest float.
    {"TwoToThe24PlusOneTiesToEven", "16777217 16777217 x\n", "16777217 16777216.000000 x"},
    {"NegativeTieToEven", "1 -16777217 x\n", "1 -16777216.000000 x"},
    {"TieToEvenUpwards", "1 16777219 x\n", "1 16777220.000000 x"},
    {"StoredValueShown", "1 123456.789 z\n", "1 123456.789062 z"},
    {"RoundsUpToMillion", "1 999999.99 z\n", "1 1000000.000000 z"},
    {"TenToThe11", "1 1e11 z\n", "1 99999997952.000000 z"},
    {"UpperCaseExponent", "1 1E-2 z\n", "1 0.010000 z"},
    {"StoredAboveTyped", "1 0.0000045 z\n", "1 0.000005 z"},
    {"StoredBelowTyped", "1 0.0000075 z\n", "1 0.000007 z"},
    {"PrintTieToEvenDown", "1 0.0078125 z\n", "1 0.007812 z"},
    {"PrintTieToEvenUp", "1 0.0234375 z\n", "1 0.023438 z"},
    {"PointFirst", "1 .5 z\n", "1 0.500000 z"},
    {"PointLast", "1 5. z\n", "1 5.000000 z"},
    {"HexadecimalReal", "1 0x1.8p1 z\n", "1 3.000000 z"},
    {"NegativeZero", "1 -0 z\n", "1 -0.000000 z"},
    {"NearLargestFloat", "1 3.4e38 z\n", "1 339999995214436424907732413799364296704.000000 z"},
    {"BeyondRangeIsInfinity", "1 1e39 z\n", "1 inf z"},
    {"BeyondRangeNegative", "1 -1e39 z\n", "1 -inf z"},
    {"TinyIsZero", "1 1e-50 z\n", "1 0.000000 z"},
    {"TinyNegativeIsMinusZero", "1 -1e-50 z\n", "1 -0.000000 z"},
    {"InfinityWord", "1 INFINITY z\n", "1 inf z"},
    {"NotANumber", "1 nan z\n", "1 nan z"},
    {"NegativeNotANumber", "1 -nan z\n", "1 -nan z"},
    // Just off a halfway point between two floats; a double read first would land on it.
    {"JustAboveHalfwayNear16", "1 16.000000953674316406250000000001 z\n", "1 16.000002 z"},
    {"JustBelowHalfwayNear16", "1 16.00000286102294921874999999999 z\n", "1 16.000002 z"},
    {"JustAboveHalfwayNear2To24", "1 16777217.000000000000000001 z\n", "1 16777218.000000 z"},
    {"JustBelowHalfwayNear2To24", "1 16777218.999999999999999999 z\n", "1 16777218.000000 z"},
    {"JustAboveHalfwayNear2To40", "1 1099511693312.000000000000000001 z\n",
     "1 1099511758848.000000 z"},
    {"JustBelowHalfwayNear2To40", "1 1099511824383.999999999999999999 z\n",
     "1 1099511758848.000000 z"},
    // Rounded to nearest, not a tie: 16777217.5 is nearer 16777218 than 16777216.
    {"NotATieRoundsToNearest", "1 16777217.5 z\n", "1 16777218.000000 z"},
    // An item that cannot be read ends the call; it and the later ones stay 0 and empty.
    {"LettersAssignNothing", "abc\n", "0 0.000000 "},
    {"EmptyInput", "", "0 0.000000 "},
    {"WhiteSpaceOnly", "  \n\n\t\n", "0 0.000000 "},
    {"LoneSignForInteger", "- 1 z\n", "0 0.000000 "},
    {"RealFailsAtLetter", "12abc 1 z\n", "12 0.000000 "},
    {"RealFailsAtHexLetter", "0x10 1 z\n", "0 0.000000 "},
    {"EndAfterInteger", "5", "5 0.000000 "},
    {"EndAfterReal", "5 6\n", "5 6.000000 "},
    {"PartialInfinity", "1 in z\n", "1 0.000000 "},
    {"NearlyInfinity", "1 infinit z\n", "1 0.000000 "},
    {"LonePoint", "1 . z\n", "1 0.000000 "},
    {"LoneSignForReal", "1 - z\n", "1 0.000000 "},
    {"HexPrefixWithoutDigit", "1 0xg z\n", "1 0.000000 "},
    // Inputs that glibc versions read differently: each row states what each version seen
    // gives. A number whose exponent has no digit is no number: "100e" fails to match %f (C17
    // 7.21.6.2, EXAMPLE 3). glibc up to 2.41 converts what stands before the exponent mark, and
    // the word starts after what it took; 2.42 mended that (glibc bug 12701).
    {"ExponentMarkWithoutDigits",
     "1 100ergs w\n",
     {{"2.36 2.41", "1 100.000000 rgs"}, {"2.43", "1 0.000000 "}}},
    {"ExponentMarkBeforeLetters",
     "1 2.5eabc\n",
     {{"2.36 2.41", "1 2.500000 abc"}, {"2.43", "1 0.000000 "}}},
    {"ExponentSignWithoutDigits",
     "1 1e+ w\n",
     {{"2.36 2.41", "1 1.000000 w"}, {"2.43", "1 0.000000 "}}},
    {"UpperCaseExponentMinusWithoutDigits",
     "1 1E- w\n",
     {{"2.36 2.41", "1 1.000000 w"}, {"2.43", "1 0.000000 "}}},
    {"ZeroBeforeAnExponentMark",
     "1 0e w\n",
     {{"2.36 2.41", "1 0.000000 w"}, {"2.43", "1 0.000000 "}}},
    {"InputEndsAfterTheExponentMark",
     "1 1e",
     {{"2.36 2.41", "1 1.000000 "}, {"2.43", "1 0.000000 "}}},
    {"BinaryExponentWithoutDigits",
     "1 0x1p w\n",
     {{"2.36 2.41", "1 1.000000 w"}, {"2.43", "1 0.000000 "}}},
    {"UpperCaseBinaryExponentSignWithoutDigits",
     "1 0X1P+ w\n",
     {{"2.36 2.41", "1 1.000000 w"}, {"2.43", "1 0.000000 "}}},
    // Nor is 0x and a point without a hexadecimal digit (7.22.1.3): glibc up to 2.42 converts it
    // as 0; 2.43 mended that, under the same bug.
    {"HexPrefixAndPointWithoutDigit",
     "1 0x. w\n",
     {{"2.36 2.41", "1 0.000000 w"}, {"2.43", "1 0.000000 "}}},
    {"HexPrefixPointAndExponentWithoutDigit",
     "1 0x.p1 w\n",
     {{"2.36 2.41", "1 0.000000 p1"}, {"2.43", "1 0.000000 "}}},
    // nan followed by digits, letters and underscores in parentheses is a NaN (7.22.1.3), and
    // nan( without its closing parenthesis no number. glibc up to 2.40 takes the nan and leaves
    // the parenthesis for the word; 2.41 mended that (glibc bug 30647).
    {"NanWithDigits", "1 nan(123) w\n", {{"2.36", "1 nan (123)"}, {"2.41 2.43", "1 nan w"}}},
    {"NanWithEmptySequence", "1 nan() w\n", {{"2.36", "1 nan ()"}, {"2.41 2.43", "1 nan w"}}},
    {"NegativeNanWithLettersAndUnderscore",
     "1 -NaN(abc_1) w\n",
     {{"2.36", "1 -nan (abc_1)"}, {"2.41 2.43", "1 -nan w"}}},
    {"NanWithUnclosedParenthesis",
     "1 nan( w\n",
     {{"2.36", "1 nan ("}, {"2.41 2.43", "1 0.000000 "}}},
    {"NanWithBlankInTheSequence",
     "1 nan(1 2) w\n",
     {{"2.36", "1 nan (1"}, {"2.41 2.43", "1 0.000000 "}}},
    {"NanWithSignInTheSequence",
     "1 nan(-1) w\n",
     {{"2.36", "1 nan (-1)"}, {"2.41 2.43", "1 0.000000 "}}},
};

INSTANTIATE_TEST_SUITE_P(Inputs, MixechoTable, testing::ValuesIn(echoCases), RowName());

} // namespace

std::vector<TableRun> mixechoRuns() {
  return inputsOf(echoCases);
}
