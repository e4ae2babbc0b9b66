// SPDX-License-Identifier: MIT
// Standard input that cannot be read: the run goes on as with empty input, then the program says
// why on standard error and ends with status 1. The end of input and text that is no number
// stay silent.
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "failing_call.h"
#include "harness.h"

namespace {

const std::string readers[] = {"rangelist", "bitrow", "mixecho", "radixecho"};

// The output of a run whose standard input is empty, which must end with status 0 in silence.
std::string emptyRunOutput(const std::string &program) {
  const Outcome outcome = runWithInput(program, "");
  EXPECT_TRUE(outcome.exited() && outcome.exitCode() == 0 && outcome.err.empty())
      << outcome.describe();
  return outcome.out;
}

struct BrokenInput {
  std::string name;
  std::optional<std::string> input; // nullopt: closed
  InputFrom from;
  std::string reason;
};

struct ReadFailureCase {
  std::string program;
  BrokenInput broken;
};

class ReadFailure : public testing::TestWithParam<ReadFailureCase> {};

TEST_P(ReadFailure, WritesTheEmptyRunsOutputThenTheReasonAndEndsWithOne) {
  const ReadFailureCase &row = GetParam();
  const Outcome outcome = run({.program = programPath(row.program),
                               .input = row.broken.input,
                               .inputFrom = row.broken.from,
                               .timeoutSeconds = 20});
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.out, emptyRunOutput(row.program)) << outcome.describe();
  EXPECT_EQ(outcome.err, row.program + ": read error: " + row.broken.reason + "\n");
}

const BrokenInput brokenInputs[] = {
    {"Directory", "", InputFrom::directory, "Is a directory"},
    {"Closed", std::nullopt, InputFrom::pipe, "Bad file descriptor"},
    {"TerminalHangsUp", "", InputFrom::hangingUpTerminal, "Input/output error"},
    {"EmptyNonBlockingPipe", "", InputFrom::emptyNonBlockingPipe,
     "Resource temporarily unavailable"},
};

std::vector<ReadFailureCase> readFailureCases() {
  std::vector<ReadFailureCase> cases;
  for (const std::string &program : readers) {
    for (const BrokenInput &broken : brokenInputs) {
      cases.push_back({program, broken}); // cppcheck-suppress useStlAlgorithm
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadFailure, testing::ValuesIn(readFailureCases()),
                         [](const testing::TestParamInfo<ReadFailureCase> &info) {
                           return info.param.program + "_" + info.param.broken.name;
                         });

struct QuietCase {
  std::string program;
  std::string name;
  std::string input;
};

class QuietInput : public testing::TestWithParam<QuietCase> {};

TEST_P(QuietInput, IsNoReadError) {
  const QuietCase &row = GetParam();
  EXPECT_TRUE(endedWith(runWithInput(row.program, row.input), emptyRunOutput(row.program)));
}

// Each input, named, for each of the readers.
std::vector<QuietCase>
forEveryReader(const std::vector<std::pair<std::string, std::string>> &namedInputs) {
  std::vector<QuietCase> cases;
  for (const std::string &program : readers) {
    for (const auto &[name, input] : namedInputs) {
      cases.push_back({program, name, input});
    }
  }
  return cases;
}

std::string programAndName(const testing::TestParamInfo<QuietCase> &info) {
  return info.param.program + "_" + info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Readers, QuietInput,
                         testing::ValuesIn(forEveryReader({{"EndOfInput", ""},
                                                           {"BlanksThenEndOfInput", " \n\t\n"},
                                                           {"NotANumber", "xyz\n"}})),
                         programAndName);

class ReadAndWriteFailure : public testing::TestWithParam<std::string> {};

TEST_P(ReadAndWriteFailure, ReportsBothReadFirst) {
  const std::string &program = GetParam();
  const Outcome outcome =
      run({.program = programPath(program), .input = std::nullopt, .output = OutputTo::devFull});
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.err, program + ": read error: Bad file descriptor\n" + program +
                             ": write error: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadAndWriteFailure, testing::ValuesIn(readers),
                         [](const testing::TestParamInfo<std::string> &info) {
                           return info.param;
                         });

struct HangUpCase {
  std::string name;
  std::string typedAhead;
  std::string echoAndListing;
};

class TerminalHangingUpAfterTheLowerEnd : public testing::TestWithParam<HangUpCase> {};

TEST_P(TerminalHangingUpAfterTheLowerEnd, KeepsThatEndAndTheHangUpsReason) {
  // The first read takes what was typed ahead; the second waits for more and fails.
  const HangUpCase &row = GetParam();
  const Outcome outcome = run({.program = programPath("rangelist"),
                               .input = row.typedAhead,
                               .inputFrom = InputFrom::hangingUpTerminal,
                               .timeoutSeconds = 20});
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.out, rangelistPrompts + row.echoAndListing);
  EXPECT_EQ(outcome.err, "rangelist: read error: Input/output error\n");
}

const HangUpCase hangUpCases[] = {
    {"Five", "5\n", "inputs: 5 0\n"},
    // The read of twenty nines succeeds but leaves ERANGE in errno, which is no reason.
    {"TwentyNines", "99999999999999999999\n", "inputs: -1 0\n0 \n"},
};

INSTANTIATE_TEST_SUITE_P(Rangelist, TerminalHangingUpAfterTheLowerEnd,
                         testing::ValuesIn(hangUpCases), RowName());

// A token longer than the memory that scanf can get fails with ENOMEM, which glibc does not
// mark on the stream: the run goes on as the failed read leaves it, then the reason follows.
struct MemoryCase {
  std::string name; // the program
  std::string (*input)();
  std::string out;
  std::string err;
  int status;
};

class MemoryLimit : public testing::TestWithParam<MemoryCase> {};

constexpr const char *addressSanitizedSkip =
    "AddressSanitizer reserves terabytes of shadow memory, which an address-space limit forbids";

// 16 MB of zeros cannot be held under an 8 MiB address space; the programs start in 3 MiB.
constexpr std::size_t memoryLimitKiB = 8192;
constexpr std::size_t zerosLength = 16'000'000;
std::string zeros() {
  return std::string(zerosLength, '0');
}

TEST_P(MemoryLimit, ATokenTooLongForMemoryIsAReadError) {
  if (addressSanitized) {
    GTEST_SKIP() << addressSanitizedSkip;
  }
  const MemoryCase &row = GetParam();
  const Outcome outcome = run({.program = programPath(row.name),
                               .input = row.input(),
                               .addressSpaceLimitKiB = memoryLimitKiB,
                               .timeoutSeconds = 20});
  EXPECT_EQ(outcome.exitCode(), row.status) << outcome.describe();
  EXPECT_EQ(outcome.out, row.out) << outcome.describe();
  EXPECT_EQ(outcome.err, row.err);
}

const MemoryCase memoryCases[] = {
    // The second read still takes 30.
    {"rangelist", [] { return zeros() + "7\n30\n"; },
     rangelistPrompts + "inputs: 0 30\n0 7 14 21 28 \n",
     "rangelist: read error: Cannot allocate memory\n", 1},
    // The integer keeps its 7; the real number and the word are not read.
    {"mixecho", [] { return "7 " + zeros() + "14 w\n"; },
     "input an integer, a float, then a string.\n7 0.000000 \n",
     "mixecho: read error: Cannot allocate memory\n", 1},
    {"radixecho", [] { return zeros() + "ff\n"; }, "hex: 0 dec: 0\n",
     "radixecho: read error: Cannot allocate memory\n", 1},
    // fgets reads 19 characters and needs no more memory for a longer line.
    {"bitrow", [] { return zeros() + "7\n"; }, "0[CONTROL]as hex 0\n0000000000000000\n", "", 0},
};

INSTANTIATE_TEST_SUITE_P(Readers, MemoryLimit, testing::ValuesIn(memoryCases), RowName());

// scanf reads a token to its end before it gives up on it, so the end of the input may already
// have been seen when the read fails for want of memory. However the token ends, at a newline, a
// blank or the end of the input, and whether standard input is a pipe or a file, the read is a
// read error: never a value with status 0.
struct LongTokenReader {
  std::string program;
  std::string before; // the input before the token's zeros
  std::string digits; // the token's last digits, after the zeros
  std::string out;
};

const LongTokenReader longTokenReaders[] = {
    // The upper end is the token: the lower end keeps its 1.
    {"rangelist", "1 ", "5", rangelistPrompts + "inputs: 1 0\n"},
    {"mixecho", "7 ", "14", "input an integer, a float, then a string.\n7 0.000000 \n"},
    {"radixecho", "", "ff", "hex: 0 dec: 0\n"},
};

struct LongTokenCase {
  std::string name;
  LongTokenReader reader;
  std::string ending;
  InputFrom from;
};

class LongTokenAtTheEnd : public testing::TestWithParam<LongTokenCase> {};

TEST_P(LongTokenAtTheEnd, IsAReadErrorHoweverItEnds) {
  if (addressSanitized) {
    GTEST_SKIP() << addressSanitizedSkip;
  }
  const LongTokenCase &row = GetParam();
  const Outcome outcome =
      run({.program = programPath(row.reader.program),
           .input = row.reader.before + zeros() + row.reader.digits + row.ending,
           .inputFrom = row.from,
           .addressSpaceLimitKiB = memoryLimitKiB,
           .timeoutSeconds = 20});
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.out, row.reader.out) << outcome.describe();
  EXPECT_EQ(outcome.err, row.reader.program + ": read error: Cannot allocate memory\n");
}

std::vector<LongTokenCase> longTokenCases() {
  const std::pair<std::string, std::string> endings[] = {
      {"Newline", "\n"}, {"Blank", " "}, {"EndOfInput", ""}};
  const std::pair<std::string, InputFrom> sources[] = {{"Pipe", InputFrom::pipe},
                                                       {"File", InputFrom::file}};
  std::vector<LongTokenCase> cases;
  for (const LongTokenReader &reader : longTokenReaders) {
    for (const auto &[endingName, ending] : endings) {
      for (const auto &[sourceName, from] : sources) {
        std::string name = reader.program;
        name.append("_").append(endingName).append("_").append(sourceName);
        cases.push_back({name, reader, ending, from});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Readers, LongTokenAtTheEnd, testing::ValuesIn(longTokenCases()),
                         RowName());

// A few pages above the smallest address space in which a program starts, glibc gets no buffer
// for standard input and reads it a byte at a time. The failed allocation leaves ENOMEM in errno,
// yet the reads work: no read error.
class TightAddressSpace : public testing::TestWithParam<QuietCase> {};

TEST_P(TightAddressSpace, ReadsThatWorkAreNoReadError) {
  if (addressSanitized) {
    GTEST_SKIP() << addressSanitizedSkip;
  }
  const QuietCase &row = GetParam();
  const std::string wanted = runWithInput(row.program, row.input).out;
  const auto runUnder = [&](std::size_t kib) {
    return run({.program = programPath(row.program),
                .input = row.input,
                .addressSpaceLimitKiB = kib,
                .timeoutSeconds = 20});
  };
  // The smallest limit, to the page, under which the run writes all that it should.
  std::size_t tooSmall = 256;
  std::size_t enough = 16384;
  ASSERT_NE(runUnder(tooSmall).out, wanted);
  ASSERT_EQ(runUnder(enough).out, wanted) << "the program does not start in 16 MiB";
  while (enough - tooSmall > 4) {
    const std::size_t middle = (tooSmall + enough) / 8 * 4;
    (runUnder(middle).out == wanted ? enough : tooSmall) = middle;
  }
  for (std::size_t kib = enough; kib <= enough + 64; kib += 4) {
    EXPECT_TRUE(endedWith(runUnder(kib), wanted)) << "under " << kib << " KiB";
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, TightAddressSpace,
                         testing::ValuesIn(forEveryReader({{"EndOfInput", ""},
                                                           {"ShortNumber", "5\n"}})),
                         programAndName);

// The first failed read's reason is the one reported, whatever fails after it: here the lower
// end's read fails with EAGAIN, then the upper end's, a token too long for the memory that scanf
// can get, with ENOMEM.
TEST(FirstReadError, IsKeptOverALaterOne) {
  if (addressSanitized) {
    GTEST_SKIP() << addressSanitizedSkip;
  }
  const Outcome outcome = run(withFailingCall({.program = programPath("rangelist"),
                                               .input = zeros() + "7\n30\n",
                                               .addressSpaceLimitKiB = memoryLimitKiB,
                                               .timeoutSeconds = 20},
                                              {"read", 0, 1, EAGAIN}));
  if (const std::string why = untraceable(outcome); !why.empty()) {
    GTEST_SKIP() << why;
  }
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.out, rangelistPrompts + "inputs: 0 0\n0 \n");
  EXPECT_EQ(outcome.err, "rangelist: read error: Resource temporarily unavailable\n");
}

// Standard input shared with the next reader, as a file that a shell's commands read in turn: a
// reader leaves what comes after the last conversion that it made for the next, as glibc gives
// back at the exit what its stream's buffer held beyond it. Read a byte at a time, the character
// that ended the last number would be lost.
struct SharedInputCase {
  std::string name; // the program
  std::string left; // what the next reader gets of "1 30 w rest\n"
};

class SharedInput : public testing::TestWithParam<SharedInputCase> {};

TEST_P(SharedInput, LeavesWhatFollowsTheLastConversionToTheNextReader) {
  const SharedInputCase &row = GetParam();
  const Outcome outcome = run({.program = "/bin/sh",
                               .args = {"-c", "{ \"$0\" >/dev/null; cat; }", programPath(row.name)},
                               .input = "1 30 w rest\n",
                               .inputFrom = InputFrom::file,
                               .timeoutSeconds = 20});
  EXPECT_TRUE(endedWith(outcome, row.left));
}

const SharedInputCase sharedInputCases[] = {
    {"rangelist", " w rest\n"},
    {"mixecho", " rest\n"},
    {"radixecho", " 30 w rest\n"},
};

INSTANTIATE_TEST_SUITE_P(Readers, SharedInput, testing::ValuesIn(sharedInputCases), RowName());

struct NonReaderCase {
  std::string name;
  std::string program;
  std::vector<std::string> args;
  std::string out;
  int status;
};

class NonReaderInput : public testing::TestWithParam<NonReaderCase> {};

TEST_P(NonReaderInput, BrokenStandardInputChangesNothing) {
  const NonReaderCase &row = GetParam();
  for (const BrokenInput &broken : brokenInputs) {
    const Outcome outcome = run({.program = programPath(row.program),
                                 .args = row.args,
                                 .input = broken.input,
                                 .inputFrom = broken.from,
                                 .timeoutSeconds = 20});
    EXPECT_EQ(outcome.exitCode(), row.status) << broken.name << ": " << outcome.describe();
    EXPECT_EQ(outcome.err, "") << broken.name;
    if (!row.out.empty()) {
      EXPECT_EQ(outcome.out, row.out) << broken.name;
    }
  }
}

const NonReaderCase nonReaderCases[] = {
    {"locview", "locview", {}, "", 0}, // addresses vary; their shape is tested elsewhere
    {"exitarg", "exitarg", {"7"}, "", 7},
    {"exitargWithoutArgument", "exitarg", {}, "No argument given.\n", 255},
    {"wrapshow", "wrapshow", {}, "4294967295\n", 0},
    {"redefinition", "redefinition", {}, "2\n", 0},
    {"truthnorm", "truthnorm", {}, "1\n", 0},
};

INSTANTIATE_TEST_SUITE_P(Programs, NonReaderInput, testing::ValuesIn(nonReaderCases), RowName());

} // namespace
