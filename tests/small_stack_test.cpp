// SPDX-License-Identifier: MIT
// Under a 16 KiB stack every program still reports why it failed.
#include <string>
#include <vector>

#include "harness.h"

namespace {

constexpr std::size_t smallestStackKiB = 16;

// The stack left to a program varies by up to 8 KiB from one start to the next, since Linux
// places the stack at random: a report that needs too much of it fails only in some runs.
constexpr int runsEach = 20;

struct ReportCase {
  std::string name;
  std::string program;
  std::string input;
  bool inputClosed;
  OutputTo output;
  std::string err;
  int status;
};

class SmallStackReport : public testing::TestWithParam<ReportCase> {};

TEST_P(SmallStackReport, SaysWhyInEveryRun) {
  const ReportCase &row = GetParam();
  for (int start = 1; start <= runsEach; ++start) {
    const Outcome outcome =
        run({.program = programPath(row.program),
             .input = row.inputClosed ? std::nullopt : std::optional<std::string>(row.input),
             .output = row.output,
             .stackLimitKiB = smallestStackKiB,
             .timeoutSeconds = 20});
    ASSERT_EQ(outcome.exitCode(), row.status) << "start " << start << ": " << outcome.describe();
    ASSERT_EQ(outcome.err, row.err) << "start " << start;
  }
}

const std::string noSpace = "write error: No space left on device\n";
const std::string badInput = "read error: Bad file descriptor\n";

// What `program` writes on standard error for a failure that `reason` names.
std::string reportOf(const std::string &program, const std::string &reason) {
  return program + ": " + reason;
}

std::vector<ReportCase> reportCases() {
  const std::pair<std::string, std::string> readers[] = {
      {"rangelist", "1\n30\n"}, {"bitrow", "5\n"}, {"mixecho", "1 2 w\n"}, {"radixecho", "ff\n"}};
  std::vector<ReportCase> cases;
  for (const auto &[program, input] : readers) {
    const std::string readError = reportOf(program, badInput);
    const std::string writeError = reportOf(program, noSpace);
    cases.push_back({program + "_Write", program, input, false, OutputTo::devFull, writeError, 1});
    cases.push_back({program + "_Read", program, "", true, OutputTo::capture, readError, 1});
    cases.push_back({program + "_ReadAndWrite", program, "", true, OutputTo::devFull,
                     readError + writeError, 1});
  }
  for (const std::string program : {"locview", "wrapshow", "redefinition", "truthnorm"}) {
    // cppcheck-suppress useStlAlgorithm
    cases.push_back(
        {program + "_Write", program, "", false, OutputTo::devFull, reportOf(program, noSpace), 1});
  }
  // exitarg keeps its status and writes no report.
  cases.push_back(
      {"exitarg_WriteWithoutArgument", "exitarg", "", false, OutputTo::devFull, "", 255});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, SmallStackReport, testing::ValuesIn(reportCases()), RowName());

// The stack limit lowered while rangelist waits for its input, below what the arguments and the
// environment took under the limit in force at execve: the listing, of a text of four last
// digits wherever the limit allows it, must still fit what is left. A shell starts rangelist on
// a FIFO, waits until it waits to read, lowers its limit with prlimit, then types the range.
const char *const lowerTheLimitWhileItWaits = R"(
mkfifo "$2/in"
"$0" <"$2/in" &
pid=$!
exec 4>"$2/in"
until read -r call <"/proc/$pid/syscall" && [ "${call#0 0x0 }" != "$call" ]; do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.01
done
prlimit --pid "$pid" --stack="$1"
printf '0\n7000000\n' >&4
exec 4>&-
wait "$pid"
)";

class StackLimitLoweredWhileWaiting : public testing::TestWithParam<std::size_t> {};

TEST_P(StackLimitLoweredWhileWaiting, StillGivesTheWholeListing) {
  if (addressSanitized && GetParam() < std::size_t{1024} * 1024) {
    GTEST_SKIP() << "AddressSanitizer's frames do not fit what the environment leaves";
  }
  // 25,000 variables of three letters: some 320 KiB with their pointers, laid out under 8 MiB.
  constexpr std::size_t variables = 25000;
  std::vector<std::string> environment;
  environment.reserve(variables);
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (std::size_t index = 0; index < variables; ++index) {
    environment.push_back(
        {letters[index / 36 / 36], letters[index / 36 % 36], letters[index % 36], '='});
  }
  const TemporaryFolder folder;
  const Outcome outcome = run({.program = "/bin/sh",
                               .args = {"-c", lowerTheLimitWhileItWaits, programPath("rangelist"),
                                        std::to_string(GetParam()), folder.path()},
                               .environment = environment,
                               .stackLimitKiB = 8192,
                               .timeoutSeconds = 60});
  ASSERT_TRUE(outcome.exited() && outcome.exitCode() == 0 && outcome.err.empty())
      << outcome.describe();
  EXPECT_EQ(outcome.out, rangelistPrompts + "inputs: 0 7000000\n" + referenceListing(0, 7000000));
}

// In bytes, as prlimit takes them: 400000 and 512 KiB once crashed it.
INSTANTIATE_TEST_SUITE_P(Rangelist, StackLimitLoweredWhileWaiting,
                         testing::Values(std::size_t{400000}, std::size_t{512} * 1024,
                                         std::size_t{1024} * 1024, std::size_t{6406} * 1024),
                         [](const testing::TestParamInfo<std::size_t> &info) {
                           return "To" + std::to_string(info.param) + "Bytes";
                         });

} // namespace
