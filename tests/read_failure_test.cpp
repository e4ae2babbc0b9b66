// Standard input that cannot be read: the run goes on as with empty input, then the program says
// why on standard error and ends with status 1. The end of input and text that is no number
// stay silent.
#include <string>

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

std::vector<QuietCase> quietCases() {
  std::vector<QuietCase> cases;
  for (const std::string &program : readers) {
    cases.push_back({program, "EndOfInput", ""});
    cases.push_back({program, "BlanksThenEndOfInput", " \n\t\n"});
    cases.push_back({program, "NotANumber", "xyz\n"});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Readers, QuietInput, testing::ValuesIn(quietCases()),
                         [](const testing::TestParamInfo<QuietCase> &info) {
                           return info.param.program + "_" + info.param.name;
                         });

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

TEST(ReadFailure, TerminalHangingUpAfterTheLowerEndKeepsThatEnd) {
  // The first read takes the 5 typed ahead; the second waits for more and fails.
  const Outcome outcome = run({.program = programPath("rangelist"),
                               .input = "5\n",
                               .inputFrom = InputFrom::hangingUpTerminal,
                               .timeoutSeconds = 20});
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.out, "input lower end:\ninput upper end:\ninputs: 5 0\n");
  EXPECT_EQ(outcome.err, "rangelist: read error: Input/output error\n");
}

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
