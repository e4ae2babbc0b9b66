// SPDX-License-Identifier: MIT
// The harness ends every process that it starts: on timeout, when the test process dies and
// when ctest dies. It gives the program the streams and limits that a test asks for, counts its
// write calls, and makes its temporary folders where TMPDIR says. How the test binary itself
// runs wherever it is started is test_binary_test.cpp's.
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "harness.h"

namespace {

// Whether process `pid` has ended (or is a zombie) within five seconds.
bool endsSoon(pid_t pid) {
  for (int waited = 0; waited < 5000; waited += 10) {
    std::FILE *stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "re");
    if (stat == nullptr) {
      return true;
    }
    char state = '?';
    const int fields = std::fscanf(stat, "%*d (%*[^)]) %c", &state);
    std::fclose(stat);
    if (fields == 1 && (state == 'Z' || state == 'X')) {
      return true;
    }
    usleep(10000);
  }
  return false;
}

pid_t firstNumber(const std::string &text) {
  return static_cast<pid_t>(std::stol(text));
}

TEST(Harness, TimeoutEndsTheProgramAndItsWholeProcessGroup) {
  const Outcome outcome = run({.program = "/bin/sh",
                               .args = {"-c", "sleep 60 & echo $!; exec sleep 60"},
                               .timeoutSeconds = 1});
  EXPECT_TRUE(outcome.timedOut) << outcome.describe();
  ASSERT_FALSE(outcome.out.empty());
  EXPECT_TRUE(endsSoon(firstNumber(outcome.out))) << "the background sleep runs on";
}

TEST(Harness, TimeoutEndsAProgramThatClosedItsStreams) {
  const Outcome outcome = run({.program = "/bin/sh",
                               .args = {"-c", "echo $$; exec sleep 60 >&- 2>&-"},
                               .timeoutSeconds = 1});
  EXPECT_TRUE(outcome.timedOut) << outcome.describe();
  ASSERT_FALSE(outcome.out.empty());
  EXPECT_TRUE(endsSoon(firstNumber(outcome.out)));
}

// Run in a forked process that stands in for a test process: the harness starts a script that
// writes its own and its background child's process IDs to `fd`, ending the line, then waits;
// traced, as a run that counts write calls is, when `traced`.
void runScriptReportingTo(int fd, bool traced = false) {
  const std::string script = "sleep 60 & echo $$ $! >&" + std::to_string(fd) + "; exec sleep 60";
  try {
    run({.program = "/bin/sh",
         .args = {"-c", script},
         .timeoutSeconds = 60,
         .countWrites = traced});
  } catch (...) {
    _exit(1); // the harness could not start the script, so no line will come
  }
  _exit(0);
}

// The process IDs on the first line that comes through `fd`; empty if none came.
std::vector<pid_t> firstLineOfNumbers(int fd) {
  std::string line;
  for (char c = 0; read(fd, &c, 1) == 1 && c != '\n';) {
    line += c;
  }
  std::vector<pid_t> numbers;
  std::istringstream words(line);
  for (pid_t number = 0; words >> number;) {
    numbers.push_back(number);
  }
  return numbers;
}

// Forks a process that runs `inFork` with the write end of a pipe, waits for the first line of
// process IDs to come through the pipe, then kills the forked process alone, or with its whole
// process group; gives those IDs.
template <class InFork> std::vector<pid_t> idsThenKill(InFork inFork, bool wholeGroup = false) {
  int ends[2] = {-1, -1};
  if (pipe(ends) != 0) {
    return {};
  }
  const pid_t parent = getpid();
  const pid_t forked = fork();
  if (forked == 0) {
    endWithParent(parent); // a stand-in that the test process leaves behind ends too
    close(ends[0]);
    inFork(ends[1]);
    _exit(0);
  }
  close(ends[1]);
  std::vector<pid_t> ids = firstLineOfNumbers(ends[0]);
  close(ends[0]);
  kill(wholeGroup ? -forked : forked, SIGKILL);
  waitpid(forked, nullptr, 0);
  return ids;
}

class TestProcessDeath : public testing::TestWithParam<bool> {};

TEST_P(TestProcessDeath, EndsTheProgramAndWhatItStarted) {
  // The forked process stands in for a test process.
  const bool traced = GetParam();
  const std::vector<pid_t> started = idsThenKill([&](int fd) { runScriptReportingTo(fd, traced); });
  ASSERT_EQ(started.size(), 2U);
  EXPECT_TRUE(endsSoon(started[0])) << "the program outlived the test process";
  EXPECT_TRUE(endsSoon(started[1])) << "the program's background child outlived the test process";
}

INSTANTIATE_TEST_SUITE_P(Harness, TestProcessDeath, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                           return info.param ? "Traced" : "Untraced";
                         });

// Run in a forked process that stands in for ctest: its child stands in for a test process,
// which ends with its parent as the tests' main makes it, writes its own process ID to `fd`, then
// runs the script as runScriptReportingTo does. The stand-in for ctest waits.
void standInForCtest(int fd) {
  const pid_t parent = getpid();
  if (fork() == 0) {
    endWithParent(parent);
    const std::string self = std::to_string(getpid()) + " ";
    std::ignore = write(fd, self.data(), self.size());
    runScriptReportingTo(fd);
  }
  pause();
}

TEST(Harness, DeathOfCtestAloneEndsTheTestProcessAndAllThatItStarted) {
  const std::vector<pid_t> started = idsThenKill(standInForCtest);
  ASSERT_EQ(started.size(), 3U);
  EXPECT_TRUE(endsSoon(started[0])) << "the test process outlived ctest";
  EXPECT_TRUE(endsSoon(started[1])) << "the program outlived ctest";
  EXPECT_TRUE(endsSoon(started[2])) << "the program's background child outlived ctest";
}

TEST(Harness, KillOfCtestsWholeProcessGroupEndsAllThatItStarted) {
  // The stand-in for ctest leads a process group of its own, as ctest does when a shell with
  // job control or a CI runner starts it, and the test process is in that group. The whole
  // group is killed at once.
  const std::vector<pid_t> started = idsThenKill(
      [](int fd) {
        setpgid(0, 0);
        standInForCtest(fd);
      },
      true);
  ASSERT_EQ(started.size(), 3U);
  EXPECT_TRUE(endsSoon(started[0])) << "the test process outlived ctest's group";
  EXPECT_TRUE(endsSoon(started[1])) << "the program outlived ctest's group";
  EXPECT_TRUE(endsSoon(started[2])) << "the program's background child outlived ctest's group";
}

// Forks a process that stands in for a test process, runs `inFork` there and gives what it
// wrote to the descriptor that it is given, once the process has ended.
template <class InFork> std::string reportOfFork(InFork inFork) {
  std::array<int, 2> ends = {-1, -1};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) {
    return "pipe2 failed";
  }
  const pid_t parent = getpid();
  const pid_t forked = fork();
  if (forked == 0) {
    endWithParent(parent);
    close(ends[0]);
    try {
      inFork(ends[1]);
    } catch (const std::exception &error) {
      std::ignore = write(ends[1], error.what(), std::strlen(error.what()));
    }
    _exit(0);
  }
  close(ends[1]);
  std::string report;
  char piece[256];
  for (ssize_t count = 0; (count = read(ends[0], piece, sizeof piece)) > 0;) {
    report.append(piece, static_cast<std::size_t>(count));
  }
  close(ends[0]);
  waitpid(forked, nullptr, 0);
  return report;
}

// How Outcome::describe shows a run that exited with status 0, having written `out` and `err`.
std::string cleanExit(const std::string &out, const std::string &err = "") {
  Outcome outcome;
  outcome.out = out;
  outcome.err = err;
  return outcome.describe();
}

void writeText(int fd, const std::string &text) {
  std::ignore = write(fd, text.data(), text.size());
}

// A script that says on standard error which of the descriptors 0, 1 and 2 it has, then
// copies its standard input to its standard output where it has both.
const std::string streamReport = "for fd in 0 1 2; do [ -e /proc/$$/fd/$fd ] && printf %s $fd >&2; "
                                 "done; [ -e /proc/$$/fd/0 ] && [ -e /proc/$$/fd/1 ] && cat; :";

struct MissingDescriptorsCase {
  std::string name;
  std::vector<int> closedAtStart; // in the test process
  std::optional<std::string> input;
  OutputTo output;
  std::string expectedOut;
  std::string expectedErr;
};

class MissingDescriptors : public testing::TestWithParam<MissingDescriptorsCase> {};

// A test process that lacks some of its own standard descriptors opens its pipes on their
// numbers: the program must still get exactly the streams that the run asks for, each open
// across execve.
TEST_P(MissingDescriptors, GiveTheProgramTheStreamsAskedFor) {
  const MissingDescriptorsCase &row = GetParam();
  const std::string report = reportOfFork([&](int fd) {
    for (const int closed : row.closedAtStart) {
      close(closed);
    }
    const Outcome outcome = run({.program = "/bin/sh",
                                 .args = {"-c", streamReport},
                                 .input = row.input,
                                 .output = row.output,
                                 .timeoutSeconds = 20});
    writeText(fd, outcome.describe());
  });
  EXPECT_EQ(report, cleanExit(row.expectedOut, row.expectedErr));
}

const MissingDescriptorsCase missingDescriptorsCases[] = {
    {"StandardInput", {0}, "typed", OutputTo::capture, "typed", "012"},
    {"StandardOutput", {1}, "typed", OutputTo::capture, "typed", "012"},
    {"StandardError", {2}, "typed", OutputTo::capture, "typed", "012"},
    {"AllThree", {0, 1, 2}, "typed", OutputTo::capture, "typed", "012"},
    // The pipe of standard error gets 0 and 1: closing 0 and 1 must not close it.
    {"AllThreeWithInputAndOutputClosed", {0, 1, 2}, std::nullopt, OutputTo::closed, "", "2"},
    {"InputAndOutputWithInputClosed", {0, 1}, std::nullopt, OutputTo::capture, "", "12"},
};

INSTANTIATE_TEST_SUITE_P(Harness, MissingDescriptors, testing::ValuesIn(missingDescriptorsCases),
                         RowName());

struct FixtureCase {
  std::string name;
  Invocation invocation;
  std::string expectedErr;
};

class Fixtures : public testing::TestWithParam<FixtureCase> {};

TEST_P(Fixtures, AreWhatTheRunAsksFor) {
  const FixtureCase &row = GetParam();
  const Outcome outcome = run(row.invocation);
  EXPECT_EQ(outcome.err, row.expectedErr) << outcome.describe();
  EXPECT_EQ(outcome.exitCode(), 0) << outcome.describe();
}

// The stack limit that the test process has, as `ulimit -s` shows it.
std::string inheritedStackLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_STACK, &limit);
  return limit.rlim_cur == RLIM_INFINITY ? "unlimited\n"
                                         : std::to_string(limit.rlim_cur / 1024) + "\n";
}

Invocation shell(const std::string &script) {
  return {.program = "/bin/sh", .args = {"-c", script}, .timeoutSeconds = 20};
}

Invocation withStack(std::size_t kib) {
  Invocation invocation = shell("ulimit -s >&2");
  invocation.stackLimitKiB = kib;
  return invocation;
}

std::vector<FixtureCase> fixtureCases() {
  Invocation toDevNull = shell("exec 3>&1; readlink /proc/self/fd/3 >&2");
  toDevNull.output = OutputTo::devNull;
  Invocation fromFile = shell("stat -L -c %F /proc/$$/fd/0 >&2; tail -c 4 >&2");
  fromFile.input = "a regular file";
  fromFile.inputFrom = InputFrom::file;
  Invocation spaceLimit = shell("ulimit -v >&2");
  spaceLimit.addressSpaceLimitKiB = 4194304;
  return {
      {"OutputToDevNull", toDevNull, "/dev/null\n"},
      // tail reads a regular file from its end, as it can seek.
      {"InputFromARegularFile", fromFile, "regular file\nfile"},
      {"StackAsInherited", withStack(0), inheritedStackLimit()},
      {"StackOf256KiB", withStack(256), "256\n"},
      {"UnlimitedStack", withStack(unlimitedStack), "unlimited\n"},
      {"AddressSpaceOf4GiB", spaceLimit, "4194304\n"},
  };
}

INSTANTIATE_TEST_SUITE_P(Harness, Fixtures, testing::ValuesIn(fixtureCases()), RowName());

TEST(Harness, UnlimitedStackBeyondTheHardLimitFailsSayingSo) {
  const std::string report = reportOfFork([](int fd) {
    const rlimit lowered{8U << 20, 8U << 20};
    setrlimit(RLIMIT_STACK, &lowered);
    run(withStack(unlimitedStack));
    writeText(fd, "the run went ahead");
  });
  EXPECT_EQ(report, "an unlimited stack was asked for, but the stack's hard limit is 8192 KiB");
}

TEST(Harness, ProgramThatCannotBeStartedFailsSayingWhy) {
  try {
    run({.program = "/nonexistent/program"});
    ADD_FAILURE() << "the run went ahead";
  } catch (const std::runtime_error &error) {
    EXPECT_STREQ(error.what(), "execve /nonexistent/program: No such file or directory");
  }
}

struct CountCase {
  std::string name;
  std::string script;
  long long writeCalls;
};

class WriteCalls : public testing::TestWithParam<CountCase> {};

TEST_P(WriteCalls, AreCountedForAnyUserWhenAskedFor) {
  const CountCase &row = GetParam();
  Invocation invocation = shell(row.script);
  invocation.countWrites = true;
  const Outcome outcome = run(invocation);
  ASSERT_EQ(outcome.exitCode(), 0) << outcome.describe();
  if (outcome.writeCalls < 0) {
    GTEST_SKIP() << Outcome::writeCallsUnknown;
  }
  EXPECT_EQ(outcome.writeCalls, row.writeCalls);
}

// dd writes each block with a write call of its own; the shell execs it, so the count is dd's
// alone. The shell's printf writes once for each call.
const CountCase countCases[] = {
    {"None", "exec dd if=/dev/zero bs=1 count=0 status=none", 0},
    {"One", "exec dd if=/dev/zero bs=1 count=1 status=none", 1},
    {"FiveHundred", "exec dd if=/dev/zero bs=1 count=500 status=none", 500},
    // Megabytes in small pieces, which the harness lets gather, from a program that ends with
    // its streams open, as the shell does: its exit stop must not wait for their end.
    {"ThirtyThousandPiecesOf100Bytes",
     "i=0; while [ $i -lt 30000 ]; do printf %0100d 0; i=$((i + 1)); done", 30000},
};

INSTANTIATE_TEST_SUITE_P(Harness, WriteCalls, testing::ValuesIn(countCases), RowName());

TEST(Harness, WriteCallsAreNotCountedUnlessAskedFor) {
  const Outcome outcome = run(shell("echo counted"));
  EXPECT_EQ(outcome.out, "counted\n");
  EXPECT_EQ(outcome.writeCalls, -1);
}

struct TracedCase {
  std::string name;
  std::string script;
  std::string expectedOut;
  int expectedExit; // -1: ended by `expectedSignal`
  int expectedSignal;
};

class TracedProgram : public testing::TestWithParam<TracedCase> {};

// A traced program stops at every signal that it receives: the harness passes each on.
TEST_P(TracedProgram, GetsItsSignalsAndEndsAsUntraced) {
  const TracedCase &row = GetParam();
  for (const bool traced : {false, true}) {
    Invocation invocation = shell(row.script);
    invocation.countWrites = traced;
    const Outcome outcome = run(invocation);
    EXPECT_EQ(outcome.out, row.expectedOut) << (traced ? "traced" : "untraced");
    EXPECT_EQ(outcome.exitCode(), row.expectedExit) << outcome.describe();
    EXPECT_EQ(outcome.signal(), row.expectedSignal) << outcome.describe();
  }
}

const TracedCase tracedCases[] = {
    {"CaughtSignal", "trap 'echo caught' USR1; kill -s USR1 $$; echo after", "caught\nafter\n", 0,
     0},
    {"ChildEnded", "sleep 0; echo after", "after\n", 0, 0},
    {"FatalSignal", "echo before; kill -s TERM $$; echo after", "before\n", -1, SIGTERM},
    {"StopAndContinue", "(sleep 0.2; kill -s CONT $$) & kill -s STOP $$; echo after", "after\n", 0,
     0},
};

INSTANTIATE_TEST_SUITE_P(Harness, TracedProgram, testing::ValuesIn(tracedCases), RowName());

TEST(Harness, TimeoutEndsATracedProgram) {
  Invocation invocation = shell("echo $$; exec sleep 60");
  invocation.timeoutSeconds = 1;
  invocation.countWrites = true;
  const Outcome outcome = run(invocation);
  EXPECT_TRUE(outcome.timedOut) << outcome.describe();
  ASSERT_FALSE(outcome.out.empty());
  EXPECT_TRUE(endsSoon(firstNumber(outcome.out)));
}

// Where a system forbids tracing, as a container's seccomp filter may, the count is unknown and
// the run is otherwise the same.
TEST(Harness, WhereTracingIsForbiddenTheCountIsUnknown) {
  const std::string report = reportOfFork([](int fd) {
    sock_filter rules[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_ptrace, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(rules)), rules};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
      writeText(fd, std::string("no seccomp filter: ") + std::strerror(errno));
      return;
    }
    Invocation invocation = shell("echo counted");
    invocation.countWrites = true;
    const Outcome outcome = run(invocation);
    writeText(fd, outcome.describe() + " " + std::to_string(outcome.writeCalls));
  });
  EXPECT_EQ(report, cleanExit("counted\n") + " -1");
}

// TMPDIR, set to `value` for the life of the object, or unset for nullopt; as it was after.
class TmpdirSetting {
public:
  explicit TmpdirSetting(const std::optional<std::string> &value) {
    if (const char *was = std::getenv("TMPDIR")) {
      was_ = was;
    }
    set(value);
  }
  TmpdirSetting(const TmpdirSetting &) = delete;
  TmpdirSetting &operator=(const TmpdirSetting &) = delete;
  ~TmpdirSetting() { set(was_); }

private:
  static void set(const std::optional<std::string> &value) {
    if (value) {
      setenv("TMPDIR", value->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  std::optional<std::string> was_;
};

TEST(Harness, TemporaryFoldersAreMadeWhereTmpdirSays) {
  const std::string parent = makeTemporaryFolder();
  std::filesystem::create_directory(parent + "/relative");
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(parent);
  std::string inRelative;
  std::string inAbsolute;
  std::string inEmpty;
  {
    const TmpdirSetting relative("relative");
    inRelative = makeTemporaryFolder();
  }
  std::filesystem::current_path(started);
  {
    const TmpdirSetting absolute(parent);
    inAbsolute = makeTemporaryFolder();
  }
  {
    const TmpdirSetting empty("");
    inEmpty = makeTemporaryFolder();
  }
  EXPECT_EQ(std::filesystem::path(inRelative).parent_path(), parent + "/relative");
  EXPECT_EQ(std::filesystem::path(inAbsolute).parent_path(), parent);
  EXPECT_EQ(std::filesystem::path(inEmpty).parent_path(), "/tmp");
  std::filesystem::remove_all(parent);
  std::filesystem::remove(inEmpty);
}

TEST(Harness, TmpdirWhereNoFolderCanBeMadeFailsSayingWhatIsWrong) {
  const std::string parent = makeTemporaryFolder();
  const std::string file = parent + "/file";
  std::FILE *created = std::fopen(file.c_str(), "we");
  ASSERT_NE(created, nullptr);
  std::fclose(created);
  const std::pair<std::string, std::string> settings[] = {
      {parent + "/missing", "No such file or directory"}, {file, "Not a directory"}};
  for (const auto &[setting, reason] : settings) {
    const TmpdirSetting odd(setting);
    try {
      const std::string made = makeTemporaryFolder();
      ADD_FAILURE() << "a folder was made: " << made;
    } catch (const std::runtime_error &error) {
      std::string expected = "TMPDIR is \"" + setting;
      expected += "\", where no temporary folder can be made: " + reason;
      EXPECT_EQ(error.what(), expected);
    }
  }
  std::filesystem::remove_all(parent);
}

} // namespace
