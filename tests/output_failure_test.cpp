// Output that cannot be written: a program reports it on standard error and ends with status 1.
#include <string>

#include "harness.h"

namespace {

struct WriterCase {
  std::string name; // the program
  std::string input;
};

struct FailureCase {
  WriterCase writer;
  OutputTo output;
  std::string reason;
};

class WriteFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WriteFailure, IsReportedOnceWithStatusOne) {
  const FailureCase &row = GetParam();
  Invocation invocation{
      .program = programPath(row.writer.name), .input = row.writer.input, .output = row.output};
  const Outcome outcome = run(invocation);
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.err, row.writer.name + ": write error: " + row.reason + "\n")
      << outcome.describe();
}

const WriterCase writers[] = {
    {"rangelist", "1\n30\n"}, {"bitrow", "5\n"}, {"mixecho", "1 2 w\n"}, {"radixecho", "ff\n"},
    {"locview", ""},          {"wrapshow", ""},  {"redefinition", ""},   {"truthnorm", ""},
};

std::vector<FailureCase> failureCases() {
  std::vector<FailureCase> cases;
  for (const WriterCase &writer : writers) {
    cases.push_back({writer, OutputTo::devFull, "No space left on device"});
    cases.push_back({writer, OutputTo::closed, "Bad file descriptor"});
  }
  return cases;
}

std::string failureName(const testing::TestParamInfo<FailureCase> &info) {
  return info.param.writer.name + (info.param.output == OutputTo::devFull ? "_DevFull" : "_Closed");
}

INSTANTIATE_TEST_SUITE_P(Writers, WriteFailure, testing::ValuesIn(failureCases()), failureName);

TEST(WriteFailure, StopsTheWidestListingEarly) {
  // Six gigabytes of listing must not be attempted against a full device.
  Invocation invocation{.program = programPath("rangelist"),
                        .input = "-2147483648 2147483647\n",
                        .output = OutputTo::devFull,
                        .timeoutSeconds = 20};
  const Outcome outcome = run(invocation);
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.err, "rangelist: write error: No space left on device\n");
}

} // namespace
