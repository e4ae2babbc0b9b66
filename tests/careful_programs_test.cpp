// SPDX-License-Identifier: MIT
// Every careful program of docs/examples, the ones that the documents give as the checked way to
// read, holds on every line that a learner can type: one table of hostile lines, each row with
// what each program writes and its exit status. A careful program reads a whole line or refuses
// it with its reason, and never writes a wrong value with status 0.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "documents.h"
#include "example_build.h"
#include "harness.h"

namespace {

// The careful programs, each of which every row answers for.
const std::vector<std::string> carefulPrograms = {
    "readint.c",   "readhex.c",           "readfloat.c",   "readbase0.c",  "checkedends.c",
    "readthree.c", "fromdoublechecked.c", "wordchecked.c", "readfrom.cpp", "hexfrom.cpp",
};

// Where a row's input comes from.
enum class Feed {
  pipe,         // a pipe that holds the input, then its end
  heldOpenPipe, // a non-blocking pipe that holds the input, its writer kept open: once the
                // input is read, the next read fails with EAGAIN
  directory,    // the directory /: the first read fails with EISDIR
};

struct Answer {
  std::string program;
  std::string output;
  int status = 0;
};

struct HostileLine {
  std::string name;
  std::string input;
  Feed feed = Feed::pipe;
  std::vector<Answer> answers; // one for each careful program
};

// A program that starts another, given after the input, on a non-blocking pipe that holds the
// input and whose write end stays open in the program it starts.
const char *const heldOpenPipeSource = R"(#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char *argv[]) {
  int ends[2];
  if (argc < 3 || pipe(ends) != 0 ||
      write(ends[1], argv[1], strlen(argv[1])) != (ssize_t)strlen(argv[1]) ||
      fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0 || dup2(ends[0], 0) != 0) {
    perror("heldopenpipe");
    return 127;
  }
  execv(argv[2], argv + 2);
  perror(argv[2]);
  return 127;
}
)";

// The careful programs and the pipe helper, built once into a folder that lives as long as the
// test process; empty, with the reason in `why`, where they could not be built.
struct BuiltPrograms {
  TemporaryFolder folder;
  std::string why;
};

const BuiltPrograms &builtPrograms() {
  static const BuiltPrograms *built = [] {
    auto *programs = new BuiltPrograms; // NOLINT(cppcoreguidelines-owning-memory): lives on
    const ExampleCompilers compilers = exampleCompilers();
    if (!compilers.missing.empty()) {
      programs->why = compilers.missing;
      return programs;
    }
    const std::string &folder = programs->folder.path();
    const std::vector<ExampleProgram> examples = examplePrograms();
    for (const std::string &file : carefulPrograms) {
      const ExampleProgram &program = exampleProgram(examples, file);
      placeExample(folder, program);
      const Outcome outcome = buildExample(compilers, folder, program, false);
      if (!outcome.exited() || outcome.exitCode() != 0) {
        programs->why += file + " does not compile: " + outcome.describe() + "\n";
      }
    }
    std::ofstream(folder + "/heldopenpipe.c") << heldOpenPipeSource;
    const Outcome helper =
        run({.program = compilers.c,
             .args = {folder + "/heldopenpipe.c", "-o", folder + "/heldopenpipe"}});
    if (!helper.exited() || helper.exitCode() != 0) {
      programs->why += "the pipe helper does not compile: " + helper.describe();
    }
    return programs;
  }();
  return *built;
}

Outcome runOn(const std::string &folder, const std::string &file, const HostileLine &row) {
  const std::string program = folder + "/" + file.substr(0, file.rfind('.'));
  switch (row.feed) {
  case Feed::heldOpenPipe:
    return run(
        {.program = folder + "/heldopenpipe", .args = {row.input, program}, .timeoutSeconds = 20});
  case Feed::directory:
    return run({.program = program, .inputFrom = InputFrom::directory, .timeoutSeconds = 20});
  case Feed::pipe:
    break;
  }
  return run({.program = program, .input = row.input, .timeoutSeconds = 20});
}

class CarefulPrograms : public testing::TestWithParam<HostileLine> {};

TEST_P(CarefulPrograms, ReadTheWholeLineOrSayWhyNot) {
  const HostileLine &row = GetParam();
  std::vector<std::string> answered(row.answers.size());
  std::transform(row.answers.begin(), row.answers.end(), answered.begin(),
                 [](const Answer &answer) { return answer.program; });
  ASSERT_EQ(answered, carefulPrograms) << "a row without an answer for each careful program";
  const BuiltPrograms &built = builtPrograms();
  ASSERT_TRUE(built.why.empty()) << built.why;
  for (const Answer &answer : row.answers) {
    const Outcome outcome = runOn(built.folder.path(), answer.program, row);
    EXPECT_TRUE(endedWith(outcome, answer.output, answer.status))
        << answer.program << " on " << visible(row.input);
  }
}

const std::string zeros62 = std::string(62, '0');

// The C programs that read a line read it into an array of 64 bytes, which holds a line of 63
// characters; the C++ ones read a line of any length. wordchecked and readthree read words and
// numbers across lines, as scanf does; checkedends wants two numbers and readthree three items.
const HostileLine hostileLines[] = {
    {"Plain",
     "42\n",
     Feed::pipe,
     {
         {"readint.c", "42\n", 0},
         {"readhex.c", "42\n", 0},
         {"readfloat.c", "42.000000\n", 0},
         {"readbase0.c", "42\n", 0},
         {"checkedends.c", "upper end: no number\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "42\n", 0},
         {"wordchecked.c", "42\n", 0},
         {"readfrom.cpp", "42\n", 0},
         {"hexfrom.cpp", "42\n", 0},
     }},
    {"CarriageReturnBeforeTheNewline",
     "42\r\n",
     Feed::pipe,
     {
         {"readint.c", "42\n", 0},
         {"readhex.c", "42\n", 0},
         {"readfloat.c", "42.000000\n", 0},
         {"readbase0.c", "42\n", 0},
         {"checkedends.c", "upper end: no number\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "42\n", 0},
         {"wordchecked.c", "42\n", 0},
         {"readfrom.cpp", "42\n", 0},
         {"hexfrom.cpp", "42\n", 0},
     }},
    {"NoNewlineBeforeTheEnd",
     "42",
     Feed::pipe,
     {
         {"readint.c", "42\n", 0},
         {"readhex.c", "42\n", 0},
         {"readfloat.c", "42.000000\n", 0},
         {"readbase0.c", "42\n", 0},
         {"checkedends.c", "upper end: no number\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "42\n", 0},
         {"wordchecked.c", "42\n", 0},
         {"readfrom.cpp", "42\n", 0},
         {"hexfrom.cpp", "42\n", 0},
     }},
    {"EverySpaceOfALineBeforeAMinus",
     " \t\v\f\r-7\n",
     Feed::pipe,
     {
         {"readint.c", "-7\n", 0},
         {"readhex.c", "negative\n", 1},
         {"readfloat.c", "-7.000000\n", 0},
         {"readbase0.c", "-7\n", 0},
         {"checkedends.c", "upper end: no number\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "out of range\n", 1},
         {"wordchecked.c", "-7\n", 0},
         {"readfrom.cpp", "-7\n", 0},
         {"hexfrom.cpp", "no number\n", 1},
     }},
    {"EverySpaceOfALineBeforeAPlus",
     " \t\v\f\r+7\n",
     Feed::pipe,
     {
         {"readint.c", "7\n", 0},
         {"readhex.c", "7\n", 0},
         {"readfloat.c", "7.000000\n", 0},
         {"readbase0.c", "7\n", 0},
         {"checkedends.c", "upper end: no number\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "7\n", 0},
         {"wordchecked.c", "+7\n", 0},
         {"readfrom.cpp", "no number\n", 1},
         {"hexfrom.cpp", "no number\n", 1},
     }},
    {"AnEmptyLineFirst",
     "\n7\n",
     Feed::pipe,
     {
         {"readint.c", "no number\n", 1},
         {"readhex.c", "no number\n", 1},
         {"readfloat.c", "no number\n", 1},
         {"readbase0.c", "no number\n", 1},
         {"checkedends.c", "lower end: no number\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "no number\n", 1},
         {"wordchecked.c", "7\n", 0},
         {"readfrom.cpp", "no number\n", 1},
         {"hexfrom.cpp", "no number\n", 1},
     }},
    {"AsLongAsTheArrayHolds",
     zeros62 + "5\n",
     Feed::pipe,
     {
         {"readint.c", "5\n", 0},
         {"readhex.c", "5\n", 0},
         {"readfloat.c", "5.000000\n", 0},
         {"readbase0.c", "5\n", 0},
         {"checkedends.c", "upper end: no number\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "5\n", 0},
         {"wordchecked.c", "word too long\n", 1},
         {"readfrom.cpp", "5\n", 0},
         {"hexfrom.cpp", "5\n", 0},
     }},
    {"AsLongAsTheArrayHoldsWithoutNewline",
     zeros62 + "5",
     Feed::pipe,
     {
         {"readint.c", "5\n", 0},
         {"readhex.c", "5\n", 0},
         {"readfloat.c", "5.000000\n", 0},
         {"readbase0.c", "5\n", 0},
         {"checkedends.c", "upper end: no number\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "5\n", 0},
         {"wordchecked.c", "word too long\n", 1},
         {"readfrom.cpp", "5\n", 0},
         {"hexfrom.cpp", "5\n", 0},
     }},
    {"OneCharacterLongerThanTheArrayHolds",
     zeros62 + "05\n",
     Feed::pipe,
     {
         {"readint.c", "line too long\n", 1},
         {"readhex.c", "line too long\n", 1},
         {"readfloat.c", "line too long\n", 1},
         {"readbase0.c", "line too long\n", 1},
         {"checkedends.c", "line too long\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "line too long\n", 1},
         {"wordchecked.c", "word too long\n", 1},
         {"readfrom.cpp", "5\n", 0},
         {"hexfrom.cpp", "5\n", 0},
     }},
    {"DigitsBeyondTheArray",
     zeros62 + "00000001\n",
     Feed::pipe,
     {
         {"readint.c", "line too long\n", 1},
         {"readhex.c", "line too long\n", 1},
         {"readfloat.c", "line too long\n", 1},
         {"readbase0.c", "line too long\n", 1},
         {"checkedends.c", "line too long\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "line too long\n", 1},
         {"wordchecked.c", "word too long\n", 1},
         {"readfrom.cpp", "1\n", 0},
         {"hexfrom.cpp", "1\n", 0},
     }},
    {"TextBeyondTheArray",
     "1" + std::string(62, ' ') + "x\n",
     Feed::pipe,
     {
         {"readint.c", "line too long\n", 1},
         {"readhex.c", "line too long\n", 1},
         {"readfloat.c", "line too long\n", 1},
         {"readbase0.c", "line too long\n", 1},
         {"checkedends.c", "line too long\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "line too long\n", 1},
         {"wordchecked.c", "1\n", 0},
         {"readfrom.cpp", "text after the number: " + std::string(62, ' ') + "x\n", 1},
         {"hexfrom.cpp", "text after the number: " + std::string(62, ' ') + "x\n", 1},
     }},
    {"TwoNumbersAsLongAsTheArrayHolds",
     "1 " + std::string(60, '0') + "2\n",
     Feed::pipe,
     {
         {"readint.c", "text after the number:  " + std::string(60, '0') + "2\n", 1},
         {"readhex.c", "text after the number:  " + std::string(60, '0') + "2\n", 1},
         {"readfloat.c", "text after the number:  " + std::string(60, '0') + "2\n", 1},
         {"readbase0.c", "text after the number:  " + std::string(60, '0') + "2\n", 1},
         {"checkedends.c", "from 1 to 2\n", 0},
         {"readthree.c", "2 of 3 items read\n", 1},
         {"fromdoublechecked.c", "text after the number:  " + std::string(60, '0') + "2\n", 1},
         {"wordchecked.c", "1\n", 0},
         {"readfrom.cpp", "text after the number:  " + std::string(60, '0') + "2\n", 1},
         {"hexfrom.cpp", "text after the number:  " + std::string(60, '0') + "2\n", 1},
     }},
    {"SecondNumberBeyondTheArray",
     "1 " + std::string(139, '0') + "2\n",
     Feed::pipe,
     {
         {"readint.c", "line too long\n", 1},
         {"readhex.c", "line too long\n", 1},
         {"readfloat.c", "line too long\n", 1},
         {"readbase0.c", "line too long\n", 1},
         {"checkedends.c", "line too long\n", 1},
         {"readthree.c", "2 of 3 items read\n", 1},
         {"fromdoublechecked.c", "line too long\n", 1},
         {"wordchecked.c", "1\n", 0},
         {"readfrom.cpp", "text after the number:  " + std::string(139, '0') + "2\n", 1},
         {"hexfrom.cpp", "text after the number:  " + std::string(139, '0') + "2\n", 1},
     }},
    {"TwoNumbersWithoutNewline",
     "1 2",
     Feed::pipe,
     {
         {"readint.c", "text after the number:  2\n", 1},
         {"readhex.c", "text after the number:  2\n", 1},
         {"readfloat.c", "text after the number:  2\n", 1},
         {"readbase0.c", "text after the number:  2\n", 1},
         {"checkedends.c", "from 1 to 2\n", 0},
         {"readthree.c", "2 of 3 items read\n", 1},
         {"fromdoublechecked.c", "text after the number:  2\n", 1},
         {"wordchecked.c", "1\n", 0},
         {"readfrom.cpp", "text after the number:  2\n", 1},
         {"hexfrom.cpp", "text after the number:  2\n", 1},
     }},
    {"ThreeItemsOnALineFromAnotherSystem",
     "1 2.5 w\r\n",
     Feed::pipe,
     {
         {"readint.c", "text after the number:  2.5 w\r\n", 1},
         {"readhex.c", "text after the number:  2.5 w\r\n", 1},
         {"readfloat.c", "text after the number:  2.5 w\r\n", 1},
         {"readbase0.c", "text after the number:  2.5 w\r\n", 1},
         {"checkedends.c", "text after the numbers: .5 w\r\n", 1},
         {"readthree.c", "1 2.500000 w\n", 0},
         {"fromdoublechecked.c", "text after the number:  2.5 w\r\n", 1},
         {"wordchecked.c", "1\n", 0},
         {"readfrom.cpp", "text after the number:  2.5 w\r\n", 1},
         {"hexfrom.cpp", "text after the number:  2.5 w\r\n", 1},
     }},
    {"BeyondThirtyTwoBits",
     "4294967296\n",
     Feed::pipe,
     {
         {"readint.c", "out of range\n", 1},
         {"readhex.c", "out of range\n", 1},
         {"readfloat.c", "4294967296.000000\n", 0},
         {"readbase0.c", "out of range\n", 1},
         {"checkedends.c", "lower end: out of range\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "out of range\n", 1},
         {"wordchecked.c", "word too long\n", 1},
         {"readfrom.cpp", "out of range\n", 1},
         {"hexfrom.cpp", "out of range\n", 1},
     }},
    {"OnlyWhiteSpace",
     " \t\n",
     Feed::pipe,
     {
         {"readint.c", "no number\n", 1},
         {"readhex.c", "no number\n", 1},
         {"readfloat.c", "no number\n", 1},
         {"readbase0.c", "no number\n", 1},
         {"checkedends.c", "lower end: no number\n", 1},
         {"readthree.c", "no input\n", 1},
         {"fromdoublechecked.c", "no number\n", 1},
         {"wordchecked.c", "no word\n", 1},
         {"readfrom.cpp", "no number\n", 1},
         {"hexfrom.cpp", "no number\n", 1},
     }},
    {"NoInput",
     "",
     Feed::pipe,
     {
         {"readint.c", "no line\n", 1},
         {"readhex.c", "no line\n", 1},
         {"readfloat.c", "no line\n", 1},
         {"readbase0.c", "no line\n", 1},
         {"checkedends.c", "no line\n", 1},
         {"readthree.c", "no input\n", 1},
         {"fromdoublechecked.c", "no line\n", 1},
         {"wordchecked.c", "no word\n", 1},
         {"readfrom.cpp", "no line\n", 1},
         {"hexfrom.cpp", "no line\n", 1},
     }},
    // A null character, which a learner types with Ctrl-@, would end the text that strtol
    // reads: the line readers refuse the line, and the C++ ones show it after the number.
    // scanf's %s takes it into a word, which wordchecked and readthree refuse.
    {"NullCharacterInTheLine",
     std::string("5\0x\n", 4),
     Feed::pipe,
     {
         {"readint.c", "null character in the line\n", 1},
         {"readhex.c", "null character in the line\n", 1},
         {"readfloat.c", "null character in the line\n", 1},
         {"readbase0.c", "null character in the line\n", 1},
         {"checkedends.c", "null character in the line\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "null character in the line\n", 1},
         {"wordchecked.c", "null character in the word\n", 1},
         {"readfrom.cpp", std::string("text after the number: \0x\n", 26), 1},
         {"hexfrom.cpp", std::string("text after the number: \0x\n", 26), 1},
     }},
    {"NullCharacterAtTheEndOfTheLine",
     std::string("5\0\n", 3),
     Feed::pipe,
     {
         {"readint.c", "null character in the line\n", 1},
         {"readhex.c", "null character in the line\n", 1},
         {"readfloat.c", "null character in the line\n", 1},
         {"readbase0.c", "null character in the line\n", 1},
         {"checkedends.c", "null character in the line\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "null character in the line\n", 1},
         {"wordchecked.c", "null character in the word\n", 1},
         {"readfrom.cpp", std::string("text after the number: \0\n", 25), 1},
         {"hexfrom.cpp", std::string("text after the number: \0\n", 25), 1},
     }},
    {"NullCharacterBeyondTheArray",
     zeros62 + "5" + std::string(1, '\0') + "\n",
     Feed::pipe,
     {
         {"readint.c", "null character in the line\n", 1},
         {"readhex.c", "null character in the line\n", 1},
         {"readfloat.c", "null character in the line\n", 1},
         {"readbase0.c", "null character in the line\n", 1},
         {"checkedends.c", "null character in the line\n", 1},
         {"readthree.c", "1 of 3 items read\n", 1},
         {"fromdoublechecked.c", "null character in the line\n", 1},
         {"wordchecked.c", "word too long\n", 1},
         {"readfrom.cpp", std::string("text after the number: \0\n", 25), 1},
         {"hexfrom.cpp", std::string("text after the number: \0\n", 25), 1},
     }},
    {"NullCharacterInTheWord",
     std::string("1 2.5 w\0x\n", 10),
     Feed::pipe,
     {
         {"readint.c", "null character in the line\n", 1},
         {"readhex.c", "null character in the line\n", 1},
         {"readfloat.c", "null character in the line\n", 1},
         {"readbase0.c", "null character in the line\n", 1},
         {"checkedends.c", "null character in the line\n", 1},
         {"readthree.c", "null character in the word\n", 1},
         {"fromdoublechecked.c", "null character in the line\n", 1},
         {"wordchecked.c", "1\n", 0},
         {"readfrom.cpp", std::string("text after the number:  2.5 w\0x\n", 32), 1},
         {"hexfrom.cpp", std::string("text after the number:  2.5 w\0x\n", 32), 1},
     }},
    {"ReadErrorInMidLine",
     "1",
     Feed::heldOpenPipe,
     {
         {"readint.c", "read error\n", 1},
         {"readhex.c", "read error\n", 1},
         {"readfloat.c", "read error\n", 1},
         {"readbase0.c", "read error\n", 1},
         {"checkedends.c", "read error\n", 1},
         {"readthree.c", "read error\n", 1},
         {"fromdoublechecked.c", "read error\n", 1},
         {"wordchecked.c", "read error\n", 1},
         {"readfrom.cpp", "read error\n", 1},
         {"hexfrom.cpp", "read error\n", 1},
     }},
    // After "1 " the word before the error is whole: only wordchecked, which wants one word,
    // stops before it; readthree wants more items and the line readers want the newline.
    {"ReadErrorAfterTheFirstItem",
     "1 ",
     Feed::heldOpenPipe,
     {
         {"readint.c", "read error\n", 1},
         {"readhex.c", "read error\n", 1},
         {"readfloat.c", "read error\n", 1},
         {"readbase0.c", "read error\n", 1},
         {"checkedends.c", "read error\n", 1},
         {"readthree.c", "read error\n", 1},
         {"fromdoublechecked.c", "read error\n", 1},
         {"wordchecked.c", "1\n", 0},
         {"readfrom.cpp", "read error\n", 1},
         {"hexfrom.cpp", "read error\n", 1},
     }},
    {"ReadErrorFirst",
     "",
     Feed::directory,
     {
         {"readint.c", "read error\n", 1},
         {"readhex.c", "read error\n", 1},
         {"readfloat.c", "read error\n", 1},
         {"readbase0.c", "read error\n", 1},
         {"checkedends.c", "read error\n", 1},
         {"readthree.c", "read error\n", 1},
         {"fromdoublechecked.c", "read error\n", 1},
         {"wordchecked.c", "read error\n", 1},
         {"readfrom.cpp", "read error\n", 1},
         {"hexfrom.cpp", "read error\n", 1},
     }},
};

INSTANTIATE_TEST_SUITE_P(HostileLines, CarefulPrograms, testing::ValuesIn(hostileLines), RowName());

// The careful C programs that read a line share one way of reading it, so that a learner meets
// one rule: readLine and onlySpace of readline.h, which each includes and none defines again.
TEST(CarefulPrograms, ReadALineOneWay) {
  const std::vector<ExampleProgram> examples = examplePrograms();
  for (const char *file : {"readint.c", "readhex.c", "readfloat.c", "readbase0.c", "checkedends.c",
                           "fromdoublechecked.c"}) {
    const std::vector<std::string> headers = includedHeaders(exampleProgram(examples, file));
    EXPECT_EQ(headers, std::vector<std::string>{"readline.h"})
        << file << " does not read its line with readline.h's readLine and onlySpace";
  }
  for (const ExampleProgram &program : examples) {
    for (const char *definition : {"*readLine(char", "onlySpace(const char *text)"}) {
      EXPECT_EQ(program.source.find(definition), std::string::npos)
          << program.file << " defines " << definition << " of its own, besides readline.h's";
    }
  }
}

} // namespace
