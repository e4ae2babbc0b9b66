// SPDX-License-Identifier: MIT
// Output that cannot be written: a program reports it on standard error and ends with status 1.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "failing_call.h"
#include "harness.h"

namespace {

struct WriterCase {
  std::string name; // the program
  std::string input;
};

struct FailureCase {
  std::string name;
  WriterCase writer;
  OutputTo output;
  std::string reason;
};

class WriteFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WriteFailure, IsReportedOnceWithStatusOne) {
  const FailureCase &row = GetParam();
  Invocation invocation{.program = programPath(row.writer.name),
                        .input = row.writer.input,
                        .output = row.output,
                        .ignoreSigpipe = true};
  const Outcome outcome = run(invocation);
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.err, row.writer.name + ": write error: " + row.reason + "\n")
      << outcome.describe();
}

const WriterCase writers[] = {
    {"rangelist", "1\n30\n"}, {"bitrow", "5\n"}, {"mixecho", "1 2 w\n"}, {"radixecho", "ff\n"},
    {"locview", ""},          {"wrapshow", ""},  {"redefinition", ""},   {"truthnorm", ""},
};

class DefaultSigpipe : public testing::TestWithParam<WriterCase> {};

TEST_P(DefaultSigpipe, EndsQuietlyOnAPipeWithoutReader) {
  const WriterCase &writer = GetParam();
  const Outcome outcome = run(
      {.program = programPath(writer.name), .input = writer.input, .output = OutputTo::brokenPipe});
  EXPECT_EQ(outcome.signal(), SIGPIPE) << outcome.describe();
  EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(Writers, DefaultSigpipe, testing::ValuesIn(writers), RowName());

// Standard output that cannot be written, one fixture a row. It is fully buffered on all but the
// terminals, so the final flush fails there; on a terminal, line-buffered, the first line fails,
// before the final flush.
struct BrokenOutput {
  std::string name;
  OutputTo output;
  std::string reason;
};

const BrokenOutput brokenOutputs[] = {
    {"DevFull", OutputTo::devFull, "No space left on device"},
    {"Closed", OutputTo::closed, "Bad file descriptor"},
    {"BrokenPipe", OutputTo::brokenPipe, "Broken pipe"},
    {"WriteSealedFile", OutputTo::writeSealedFile, "Operation not permitted"},
    {"HungUpTerminal", OutputTo::hungUpTerminal, "Input/output error"},
    {"StoppedTerminal", OutputTo::stoppedTerminal, "Resource temporarily unavailable"},
};

const BrokenOutput &brokenOutput(const std::string &name) {
  return *std::find_if(std::begin(brokenOutputs), std::end(brokenOutputs),
                       [&](const BrokenOutput &broken) { return broken.name == name; });
}

std::vector<FailureCase> failureCases() {
  std::vector<FailureCase> cases;
  const auto add = [&](const std::string &name, const WriterCase &writer,
                       const BrokenOutput &broken) {
    cases.push_back({name + "_" + broken.name, writer, broken.output, broken.reason});
  };
  for (const WriterCase &writer : writers) {
    for (const BrokenOutput &broken : brokenOutputs) {
      add(writer.name, writer, broken);
    }
  }
  // Without a listing rangelist writes nothing after the echo line, so only the flush fails.
  for (const std::string fixture : {"DevFull", "Closed", "HungUpTerminal"}) {
    add("rangelist_NoListing", {"rangelist", "20\n10\n"}, brokenOutput(fixture));
  }
  // A range that begins with a whole group: its text's failed write is reported too.
  add("rangelist_WholeGroup", {"rangelist", "140000\n210000\n"}, brokenOutput("HungUpTerminal"));
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Writers, WriteFailure, testing::ValuesIn(failureCases()), RowName());

struct ResumedCase {
  std::string name; // the program
  std::string input;
  int status;
  std::string shown; // what the terminal shows once its output has resumed
  std::string err;
};

class OutputStoppedUntilTheRead : public testing::TestWithParam<ResumedCase> {};

// Standard output is a terminal in non-blocking mode whose output is stopped when the program
// starts, as by Ctrl-S, and resumed once the program waits to read. A write while it is stopped
// fails with EAGAIN, and glibc drops the text that it held: that prompt never shows. The writes
// after the read work, yet the run ends with status 1, reporting the earlier failure's reason.
TEST_P(OutputStoppedUntilTheRead, ShowsTheWritesAfterTheReadAndReportsAnyBefore) {
  const ResumedCase &row = GetParam();
  const Outcome outcome = run({.program = programPath(row.name),
                               .input = row.input,
                               .output = OutputTo::stoppedTerminalUntilRead,
                               .timeoutSeconds = 20});
  EXPECT_EQ(outcome.exitCode(), row.status) << outcome.describe();
  EXPECT_EQ(outcome.out, row.shown) << outcome.describe();
  EXPECT_EQ(outcome.err, row.err) << outcome.describe();
}

const std::string notWritten = ": write error: Resource temporarily unavailable\n";

const ResumedCase resumedCases[] = {
    // The first prompt fails; the second comes after the first read.
    {"rangelist", "1\n30\n", 1, "input upper end:\ninputs: 1 30\n7 14 21 28 \n",
     "rangelist" + notWritten},
    {"mixecho", "1 2 w\n", 1, "1 2.000000 w\n", "mixecho" + notWritten},
    // radixecho and bitrow write nothing before their read: every write finds the output
    // resumed, and there is no failure to report.
    {"radixecho", "ff\n", 0, "hex: ff dec: 255\n", ""},
    {"bitrow", "5\n", 0, "5[CONTROL]as hex 5\n0000000000000101\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Readers, OutputStoppedUntilTheRead, testing::ValuesIn(resumedCases),
                         RowName());

struct StopCase {
  std::string name;
  std::string input;
  OutputTo output;
  std::string reason;
};

class WriteFailureStops : public testing::TestWithParam<StopCase> {};

TEST_P(WriteFailureStops, AtTheFirstFailedWriteWithItsReason) {
  // Gigabytes of listing must not be attempted against a full device: the kernel counts the
  // program's write calls.
  const StopCase &row = GetParam();
  const Outcome outcome = run({.program = programPath("rangelist"),
                               .input = row.input,
                               .output = row.output,
                               .stackLimitKiB = 8192, // for texts of four last digits
                               .timeoutSeconds = 60,
                               .countWrites = true});
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.err, "rangelist: write error: " + row.reason + "\n");
  if (outcome.writeCalls < 0) {
    GTEST_SKIP() << Outcome::writeCallsUnknown;
  }
  EXPECT_GE(outcome.writeCalls, 1);
  EXPECT_LE(outcome.writeCalls, 3) << "the walk went on after its first failed write";
}

// The widest range starts integer by integer, up to its first whole group; a range from
// 140000, a multiple of 70000, starts with a whole group. EPERM is errno 1, so only the full
// device tells a reason from a 1.
const StopCase stopCases[] = {
    {"Widest_DevFull", "-2147483648 2147483647\n", OutputTo::devFull, "No space left on device"},
    {"Widest_WriteSealedFile", "-2147483648 2147483647\n", OutputTo::writeSealedFile,
     "Operation not permitted"},
    {"FromAWholeGroup_DevFull", "140000\n2147483647\n", OutputTo::devFull,
     "No space left on device"},
    {"FromAWholeGroup_WriteSealedFile", "140000\n2147483647\n", OutputTo::writeSealedFile,
     "Operation not permitted"},
    // The multiples before the first whole group fill the stream's buffer, whose write fails
    // before the group's own.
    {"BeforeAWholeGroup_DevFull", "135922\n2147483647\n", OutputTo::devFull,
     "No space left on device"},
};

INSTANTIATE_TEST_SUITE_P(Rangelist, WriteFailureStops, testing::ValuesIn(stopCases), RowName());

const std::string widestInput = "-2147483648\n2147483647\n";

// The first `count` bytes that rangelist writes for the widest range.
std::string widestStart(std::size_t count) {
  const std::string text =
      rangelistPrompts + "inputs: -2147483648 2147483647\n" +
      referenceListing(-2147483648, -2147483648 + 7 * static_cast<std::int64_t>(count));
  return text.substr(0, count);
}

TEST(BrokenPipe, ReaderLeavingEarlyEndsTheWidestListingBySigpipe) {
  const Outcome outcome = run({.program = programPath("rangelist"),
                               .input = widestInput,
                               .stopReadingAfter = 100,
                               .timeoutSeconds = 20});
  EXPECT_EQ(outcome.signal(), SIGPIPE) << outcome.describe();
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out.substr(0, 100), widestStart(100));
}

TEST(BrokenPipe, HeadTakesTheStartAndExitsZero) {
  const std::string pipeline = "printf '%s' \"$1\" | \"$0\" | head -c 100";
  const Outcome outcome = run({.program = "/bin/sh",
                               .args = {"-c", pipeline, programPath("rangelist"), widestInput},
                               .timeoutSeconds = 20});
  EXPECT_TRUE(endedWith(outcome, widestStart(100)));
}

TEST(BrokenPipe, IgnoredSigpipeReportsAFailedWriteOfAWholeGroupAndStops) {
  // From 140000 the walk writes whole groups, each with two write calls. The reader leaves after
  // the first of them, so a group's write is the first to fail.
  const Outcome outcome = run({.program = programPath("rangelist"),
                               .input = "140000\n2147483647\n",
                               .ignoreSigpipe = true,
                               .stopReadingAfter = 300000,
                               .stackLimitKiB = 8192, // for texts of four last digits
                               .timeoutSeconds = 60,
                               .countWrites = true});
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.err, "rangelist: write error: Broken pipe\n");
  if (outcome.writeCalls < 0) {
    GTEST_SKIP() << Outcome::writeCallsUnknown;
  }
  // The pipe holds at most 1 MiB, and the harness reads at most 1 MiB at a time: some 30 groups
  // of 70000 bytes get through, with two write calls each, not the 30000 of the range.
  EXPECT_LE(outcome.writeCalls, 100) << "the walk went on after its first failed write";
}

TEST(BrokenPipe, IgnoredSigpipeReportsTheWidestListingsWriteError) {
  const Outcome outcome = run({.program = programPath("rangelist"),
                               .input = widestInput,
                               .output = OutputTo::brokenPipe,
                               .ignoreSigpipe = true,
                               .timeoutSeconds = 20});
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.err, "rangelist: write error: Broken pipe\n");
}

// Some file systems report a failed write only when the file is closed: NFS with a quota or a
// full disk, FUSE. Each program that reports a failed write closes its standard output before it
// ends, and a close that fails with EIO is a write error; its output stays what it was.
class FailingClose : public testing::TestWithParam<WriterCase> {};

TEST_P(FailingClose, IsAWriteErrorWithItsReason) {
  const WriterCase &writer = GetParam();
  const Invocation invocation = {.program = programPath(writer.name), .input = writer.input};
  const Outcome outcome = run(withFailingCall(invocation, {"close", 1, 1, EIO}));
  if (const std::string why = untraceable(outcome); !why.empty()) {
    GTEST_SKIP() << why;
  }
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.err, writer.name + ": write error: Input/output error\n");
  if (writer.name == "locview") {
    EXPECT_TRUE(keepsLocviewsRelations(outcome.out)); // its addresses vary
  } else {
    EXPECT_EQ(outcome.out, run(invocation).out);
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, FailingClose, testing::ValuesIn(writers), RowName());

// exitarg reports nothing, and keeps its status.
TEST(FailingClose, LeavesExitargAsItWas) {
  for (const auto &[args, status] : {std::pair<std::vector<std::string>, int>{{"7"}, 7},
                                     std::pair<std::vector<std::string>, int>{{}, 255}}) {
    const Outcome outcome = run(
        withFailingCall({.program = programPath("exitarg"), .args = args}, {"close", 1, 1, EIO}));
    if (const std::string why = untraceable(outcome); !why.empty()) {
      GTEST_SKIP() << why;
    }
    EXPECT_EQ(outcome.exitCode(), status) << outcome.describe();
    EXPECT_EQ(outcome.err, "");
  }
}

// One write fails with EAGAIN, as on a terminal whose output was stopped for a moment, and the
// writes after it work. The run ends with status 1 and that write's reason, whatever came
// after it: the reads, the clearing of errno for them, the writes that worked.
struct FailingWriteCase {
  std::string name;
  std::string program;
  std::string input;
  OutputTo output;
  int nth; // the write call that fails
  std::size_t stackLimitKiB = 0;
  // Where not 0: the output stops at the failed write, at most this many bytes in, what the run
  // without a failure writes first.
  std::size_t outAtMost = 0;
  // Standard output unbuffered, as stdbuf -o0 makes it: each printf writes on its own.
  bool unbuffered = false;
};

// stdbuf makes a program's standard output unbuffered through LD_PRELOAD.
constexpr const char *stdbufPath = "/usr/bin/stdbuf";

class FailingWrite : public testing::TestWithParam<FailingWriteCase> {};

TEST_P(FailingWrite, ReportsThatWritesReason) {
  const FailingWriteCase &row = GetParam();
  if (addressSanitized && row.stackLimitKiB != 0 && row.stackLimitKiB < 64) {
    GTEST_SKIP() << "AddressSanitizer at times needs more than a 16 KiB stack of its own";
  }
  if (row.unbuffered && addressSanitized) {
    GTEST_SKIP() << "AddressSanitizer must come first of the libraries, before stdbuf's";
  }
  if (row.unbuffered && access(stdbufPath, X_OK) != 0) {
    GTEST_SKIP() << stdbufPath << " is missing: the package coreutils holds it";
  }
  const Invocation invocation = {
      .program = row.unbuffered ? stdbufPath : programPath(row.program),
      .args = row.unbuffered ? std::vector<std::string>{"-o0", programPath(row.program)}
                             : std::vector<std::string>{},
      .input = row.input,
      .output = row.output,
      .stackLimitKiB = row.stackLimitKiB,
      .timeoutSeconds = 60};
  const Outcome outcome = run(withFailingCall(invocation, {"write", 1, row.nth, EAGAIN}));
  if (const std::string why = untraceable(outcome); !why.empty()) {
    GTEST_SKIP() << why;
  }
  EXPECT_EQ(outcome.exitCode(), 1) << outcome.describe();
  EXPECT_EQ(outcome.err, row.program + ": write error: Resource temporarily unavailable\n");
  if (row.outAtMost != 0) {
    EXPECT_LE(outcome.out.size(), row.outAtMost) << "the output went on after the failed write";
    EXPECT_EQ(outcome.out, run(invocation).out.substr(0, outcome.out.size()));
  }
}

// On a terminal each line goes out with a write call of its own: each in turn fails.
std::vector<FailingWriteCase> failingWriteCases() {
  const std::pair<WriterCase, int> lineWriters[] = {
      {{"rangelist", "1\n30\n"}, 4}, {{"bitrow", "5\n"}, 2}, {{"mixecho", "1 2 w\n"}, 2},
      {{"radixecho", "ff\n"}, 1},    {{"locview", ""}, 5},   {{"wrapshow", ""}, 1},
      {{"redefinition", ""}, 1},     {{"truthnorm", ""}, 1},
  };
  std::vector<FailingWriteCase> cases;
  for (const auto &[writer, lines] : lineWriters) {
    for (int line = 1; line <= lines; ++line) {
      cases.push_back({writer.name + "_Line" + std::to_string(line) + "OnATerminal", writer.name,
                       writer.input, OutputTo::terminal, line});
    }
  }
  // Unbuffered, bitrow's 19 printf calls each write: the number, the line of its hexadecimal
  // digits, each binary digit and the newline.
  for (int call = 1; call <= 19; ++call) {
    cases.push_back({"bitrow_Write" + std::to_string(call) + "Unbuffered", "bitrow", "5\n",
                     OutputTo::capture, call, 0, 0, true});
  }
  // The echo line fails, and a listing of texts of four last digits follows it.
  cases.push_back({"rangelist_EchoLineBeforeAWideListing", "rangelist", "0\n300000\n",
                   OutputTo::terminal, 3, 8192});
  // Through a pipe the stream writes 4 KiB at a time: the listing stops at its third write,
  // integer by integer, and at a group's, where each group's text goes out with two.
  cases.push_back(
      {"rangelist_MidListing", "rangelist", "0\n300000\n", OutputTo::capture, 3, 8192, 8192});
  cases.push_back({"rangelist_MidGroups", "rangelist", "140000\n2147483647\n", OutputTo::capture, 3,
                   8192, 2 * 120000 + 4096});
  cases.push_back({"rangelist_MidListingOnASmallStack", "rangelist", "0\n300000\n",
                   OutputTo::capture, 3, 16, 8192});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Writers, FailingWrite, testing::ValuesIn(failingWriteCases()), RowName());

} // namespace
