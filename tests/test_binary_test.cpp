// SPDX-License-Identifier: MIT
// The test binary runs its tests wherever it is started: with standard streams closed, under a
// shell that is process 1 of a PID namespace, under ctest by any name, started by a thread that
// ends, and with TMPDIR missing or relative; marked by ctest, it ends once the process that
// started it has been killed, and, unmarked, it runs on.
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "harness.h"

#ifndef CONVERSIONS_CTEST_COMMAND
#error "the build names its ctest in CONVERSIONS_CTEST_COMMAND"
#endif

namespace {

// The path of this test binary.
std::string testBinary() {
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

TEST(Harness, TheTestProcessHasItsThreeStandardDescriptors) {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    EXPECT_GE(fcntl(fd, F_GETFD), 0) << "descriptor " << fd << ": " << std::strerror(errno);
  }
}

// Real tests that read standard input from pipes and from a regular file, and the one above;
// and one that runs the examples of README.md in a temporary folder.
const std::string readerTests = "--gtest_filter=Readers/*:Rangelist.ReadsBothEndsFromOneLineOfA"
                                "RegularFile:Harness.TheTestProcessHasItsThreeStandardDescriptors";
const std::string readmeExamples = "Documents/DocumentExamples.WriteWhatTheyShow/README_md";

// The start of a script that shows the processes of its own PID namespace in /proc.
const std::string procOfItsOwn = "mount --make-rprivate /proc && mount -t proc proc /proc && ";

// How unshare makes a PID namespace whose first process is a shell: as root, or in a user
// namespace of its own; empty, with the reason in `why`, where it cannot. The shell's script
// must begin with procOfItsOwn.
std::vector<std::string> pidNamespace(std::string &why) {
  std::vector<std::string> words = {"/usr/bin/unshare"};
  if (geteuid() != 0) {
    words.insert(words.end(), {"--user", "--map-root-user"});
  }
  // unshare's --mount-proc makes / private first, which fails in a chroot, where / is no mount
  // point; the shell mounts /proc itself, on a /proc made private in the new namespace, so that
  // the mount stays there.
  words.insert(words.end(),
               {"--pid", "--fork", "--mount", "--propagation", "unchanged", "/bin/sh", "-c"});
  Invocation echo = {
      .program = words[0], .args = {words.begin() + 1, words.end()}, .timeoutSeconds = 60};
  echo.args.emplace_back(procOfItsOwn + "echo $$");
  const Outcome outcome = run(echo);
  if (outcome.exitCode() != 0 || outcome.out != "1\n") {
    why = "no PID namespace can be made here: " + outcome.describe();
    return {};
  }
  return words;
}

// The run of `script` by a shell that is process 1 of a PID namespace of its own, with `args`
// as $0, $1 and so on; nullopt where no such namespace can be made, with the reason in `why`.
std::optional<Outcome> asProcessOne(const std::string &script, const std::vector<std::string> &args,
                                    std::string &why) {
  std::vector<std::string> words = pidNamespace(why);
  if (words.empty()) {
    return std::nullopt;
  }
  words.emplace_back(procOfItsOwn + script);
  words.insert(words.end(), args.begin(), args.end());
  return run(
      {.program = words[0], .args = {words.begin() + 1, words.end()}, .timeoutSeconds = 300});
}

// The test binary, started with `arguments` by a shell that is process 1 of a PID namespace of
// its own; nullopt where no such namespace can be made, with the reason in `why`.
std::optional<Outcome> underAShellAsProcessOne(const std::string &arguments, std::string &why) {
  // Not the shell's last command, which a shell may exec in its own place.
  return asProcessOne("cd / && " + arguments + "; exit $?", {testBinary()}, why);
}

// The number that follows `label` in `text`; -1 where the label is missing.
long long numberAfter(const std::string &text, const std::string &label) {
  const std::size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + label.size());
}

// Passes when the test binary's run ran some tests and passed every one: as the summary on its
// standard output says, or, where that is closed, the JSON report that it wrote to `report`.
testing::AssertionResult passedItsTests(const Outcome &outcome, const std::string &report = "") {
  bool passed = false;
  std::string summary = outcome.out;
  if (report.empty()) {
    passed = numberAfter(summary, "[  PASSED  ] ") > 0 &&
             summary.find("[  FAILED  ]") == std::string::npos;
  } else {
    summary = fileText(report);
    passed = numberAfter(summary, "\"tests\": ") > 0 &&
             numberAfter(summary, "\"failures\": ") == 0 &&
             numberAfter(summary, "\"errors\": ") == 0;
  }
  if (outcome.exitCode() == 0 && passed) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << outcome.describe() << "\n"
         << summary.substr(summary.size() > 4000 ? summary.size() - 4000 : 0);
}

struct ClosedStreamsCase {
  std::string name;
  std::string closing; // the shell's redirections that close them
};

class TestBinaryWithClosedStreams : public testing::TestWithParam<ClosedStreamsCase> {};

// The test binary passes where CI systems and containers start it: with standard streams
// closed, under a PID 1 that is a shell, and with TMPDIR missing or relative; from /, where
// a user other than root can write nothing.
TEST_P(TestBinaryWithClosedStreams, Passes) {
  const ClosedStreamsCase &row = GetParam();
  const std::string folder = makeTemporaryFolder();
  const std::string report = folder + "/report.json"; // standard output may be closed
  const Outcome outcome = run({.program = "/bin/sh",
                               .args = {"-c", "cd / && exec \"$0\" \"$1\" \"$2\" " + row.closing,
                                        testBinary(), readerTests, "--gtest_output=json:" + report},
                               .timeoutSeconds = 300});
  EXPECT_TRUE(passedItsTests(outcome, report));
  std::filesystem::remove_all(folder);
}

const ClosedStreamsCase closedStreamsCases[] = {
    {"StandardInput", "<&-"},
    {"StandardOutput", ">&-"},
    {"AllThree", "<&- >&- 2>&-"},
};

INSTANTIATE_TEST_SUITE_P(TestBinary, TestBinaryWithClosedStreams,
                         testing::ValuesIn(closedStreamsCases), RowName());

TEST(TestBinary, PassesUnderAShellAsProcessOne) {
  std::string why;
  const std::optional<Outcome> outcome = underAShellAsProcessOne("\"$0\" " + readerTests, why);
  if (!outcome) {
    GTEST_SKIP() << why;
  }
  EXPECT_TRUE(passedItsTests(*outcome));
}

// The variable with which ctest marks the test processes that it starts, as the build's test list
// says, and with which the test process watches the process that started it.
const std::string ctestMark = "CONVERSIONS_STARTED_BY_CTEST=1";

// The lines of a test list for ctest (CTestTestfile.cmake) that add the test `name`, which runs
// `command`, marked as the build's own tests are, as started by ctest.
std::string addTest(const std::string &name, const std::vector<std::string> &command) {
  std::string line = "add_test([==[" + name + "]==]";
  for (const std::string &word : command) {
    line += " [==[" + word + "]==]";
  }
  return line + ")\nset_tests_properties([==[" + name + "]==] PROPERTIES ENVIRONMENT " + ctestMark +
         ")\n";
}

struct CtestCase {
  std::string name;
  std::string ctestName; // the name by which ctest is started; empty: its own path
  bool asProcessOne;
};

class TestBinaryUnderCtest : public testing::TestWithParam<CtestCase> {};

// The test process watches the process that started it, as it was at its start, whatever its
// name or process ID: under ctest by any name, as process 1 of a PID namespace too, as in a
// container, it runs its tests. ctest runs the build's own tests of the readers, as the build
// listed them, from a folder of its own, where it keeps its logs.
TEST_P(TestBinaryUnderCtest, Passes) {
  const CtestCase &row = GetParam();
  const TemporaryFolder folder;
  const std::string buildTests =
      std::filesystem::path(testBinary()).parent_path().string() + "/CTestTestfile.cmake";
  std::ofstream(folder.path() + "/CTestTestfile.cmake")
      << "include([==[" << buildTests << "]==])\n";
  std::string ctest = CONVERSIONS_CTEST_COMMAND;
  if (!row.ctestName.empty()) {
    ctest = folder.path() + "/" + row.ctestName;
    std::filesystem::create_symlink(CONVERSIONS_CTEST_COMMAND, ctest);
  }
  const std::vector<std::string> args = {
      ctest, "--test-dir", folder.path(), "-R", "^Readers/", "-j", "4", "--output-on-failure"};
  std::optional<Outcome> outcome;
  if (row.asProcessOne) {
    std::string why;
    outcome = asProcessOne("exec \"$0\" \"$@\"", args, why);
    if (!outcome) {
      GTEST_SKIP() << why;
    }
  } else {
    outcome =
        run({.program = args[0], .args = {args.begin() + 1, args.end()}, .timeoutSeconds = 300});
  }
  EXPECT_EQ(outcome->exitCode(), 0) << outcome->describe();
  EXPECT_NE(outcome->out.find("100% tests passed, 0 tests failed out of "), std::string::npos)
      << outcome->describe();
}

const CtestCase ctestCases[] = {
    {"ByItsOwnPath", "", false},
    {"UnderAnotherName", "ctest-3.25", false},
    {"AsProcessOneUnderAnotherName", "ctest-3.25", true},
};

INSTANTIATE_TEST_SUITE_P(TestBinary, TestBinaryUnderCtest, testing::ValuesIn(ctestCases),
                         RowName());

struct ParentCase {
  std::string name;
  std::string parent; // the shell's words that start `start` in the background
  bool endsWithIt;    // whether the test binary is to end once its parent has been killed
};

class TestBinaryWhoseParentIsKilled : public testing::TestWithParam<ParentCase> {};

// The test binary, marked as started by ctest and started by a parent that is then killed alone,
// ends at once, whatever that parent is, and says why on standard error; unmarked, it runs on.
TEST_P(TestBinaryWhoseParentIsKilled, EndsSayingWhyWhereCtestMarkedIt) {
  const ParentCase &row = GetParam();
  const TemporaryFolder folder;
  // The test binary, repeating one short test that starts a program, until it ends; its process
  // ID, standard output and standard error go to files.
  std::ofstream(folder.path() + "/start")
      << "echo $$ >\"$2/pid\"\n"
      << "exec \"$1\" --gtest_repeat=-1 "
         "--gtest_filter=Harness.WriteCallsAreNotCountedUnlessAskedFor "
         ">\"$2/out\" 2>\"$2/err\"\n";
  std::ofstream(folder.path() + "/CTestTestfile.cmake")
      << addTest("Repeating", {"/bin/sh", folder.path() + "/start", testBinary(), folder.path()});
  // Once the test binary runs its tests, the parent is killed; the binary has ten seconds to end,
  // or, where it is to run on, is watched for two. The harness ends it with the shell's group.
  const std::string script =
      row.parent + " &\n" +
      "parent=$!\n"
      "until [ -s \"$1/out\" ]; do sleep 0.01; done\n"
      "kill -KILL $parent\n"
      "pid=$(cat \"$1/pid\")\n"
      "n=0\n"
      "while [ -e /proc/$pid ] && ! grep -q '^State:[[:space:]]*[ZX]' /proc/$pid/status "
      "2>/dev/null; do\n"
      "  n=$((n + 1)); if [ $n -ge " +
      (row.endsWithIt ? "1000" : "200") +
      " ]; then echo \"process $pid runs on\" >&2; break; fi\n"
      "  sleep 0.01\n"
      "done\n"
      "echo $parent\n";
  const Outcome outcome =
      run({.program = "/bin/sh",
           .args = {"-c", script, CONVERSIONS_CTEST_COMMAND, folder.path(), testBinary()},
           .timeoutSeconds = 120});
  ASSERT_TRUE(outcome.exited() && outcome.exitCode() == 0) << outcome.describe();
  if (!row.endsWithIt) {
    EXPECT_NE(outcome.err.find("runs on"), std::string::npos) << "the test binary ended";
    EXPECT_EQ(fileText(folder.path() + "/err"), "");
    return;
  }
  EXPECT_EQ(outcome.err, "") << "the test binary outlived its parent";
  EXPECT_EQ(fileText(folder.path() + "/err"),
            testBinary() + ": ending the tests: the process that started them, process " +
                std::to_string(std::stol(outcome.out)) + ", has ended\n");
}

// $0 is ctest, $1 the folder, $2 the test binary. A shell that waits for the test binary: not
// its last command, which it might exec.
const ParentCase parentCases[] = {
    {"Ctest", "\"$0\" --test-dir \"$1\" >/dev/null 2>&1", true},
    {"AShellWithTheMark",
     ctestMark + " /bin/sh -c '/bin/sh \"$1/start\" \"$2\" \"$1\"; :' sh \"$1\" \"$2\"", true},
    {"AShellByHand", "/bin/sh -c '/bin/sh \"$1/start\" \"$2\" \"$1\"; :' sh \"$1\" \"$2\"", false},
};

INSTANTIATE_TEST_SUITE_P(TestBinary, TestBinaryWhoseParentIsKilled, testing::ValuesIn(parentCases),
                         RowName());

using Deadline = std::chrono::steady_clock::time_point;

// Reads what comes through `fd` next onto `text`, waiting for it until `deadline`; false at the
// end of the pipe or on the deadline.
bool readMore(int fd, std::string &text, Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  pollfd watched{fd, POLLIN, 0};
  if (left.count() <= 0) {
    return false;
  }
  if (const int ready = poll(&watched, 1, static_cast<int>(left.count())); ready <= 0) {
    return ready < 0 && errno == EINTR;
  }
  char piece[4096];
  const ssize_t count = read(fd, piece, sizeof piece);
  if (count > 0) {
    text.append(piece, static_cast<std::size_t>(count));
  }
  return count > 0 || (count < 0 && errno == EINTR);
}

// Reads `fd` to its end onto `text`; false where the deadline came first.
bool readToTheEnd(int fd, std::string &text, Deadline deadline) {
  while (readMore(fd, text, deadline)) {
  }
  return std::chrono::steady_clock::now() < deadline;
}

// Linux takes a process's parent to be the thread that forked it: the test binary, started by a
// thread that ends once the binary runs its tests, as an IDE's test runner or a Python thread
// may start it, runs them to their end all the same.
TEST(TestBinary, RunsToItsEndWhenTheThreadThatStartedItEnds) {
  std::array<int, 2> outEnds = {-1, -1};
  std::array<int, 2> errEnds = {-1, -1};
  makePipe(outEnds);
  const Descriptor out(outEnds[0]);
  Descriptor outWriteEnd(outEnds[1]);
  makePipe(errEnds);
  const Descriptor err(errEnds[0]);
  Descriptor errWriteEnd(errEnds[1]);
  // Marked as ctest marks it, so that it watches the process that started it.
  const ExecVectors vectors(
      {.program = testBinary(), .args = {readerTests}, .environment = {ctestMark}});
  const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  Outcome outcome;
  pid_t binary = -1;
  std::thread([&] {
    binary = fork();
    if (binary == 0) { // only async-signal-safe calls to execve
      dup2(outWriteEnd.get(), STDOUT_FILENO);
      dup2(errWriteEnd.get(), STDERR_FILENO);
      execve(vectors.argv()[0], vectors.argv(), vectors.envp());
      _exit(127);
    }
    outWriteEnd = -1;
    errWriteEnd = -1;
    // The binary's first output comes once it runs its tests; then the thread ends.
    if (binary > 0) {
      readMore(out.get(), outcome.out, deadline);
    }
  }).join();
  ASSERT_GT(binary, 0) << "the test binary could not be started: fork failed";
  const bool ended = readToTheEnd(out.get(), outcome.out, deadline) &&
                     readToTheEnd(err.get(), outcome.err, deadline);
  if (!ended) {
    kill(binary, SIGKILL);
    outcome.timedOut = true;
  }
  waitpid(binary, &outcome.waitStatus, 0);
  EXPECT_TRUE(passedItsTests(outcome));
}

TEST(TestBinary, PassesWithTmpdirMissing) {
  const std::string parent = makeTemporaryFolder();
  const Outcome outcome = run({.program = testBinary(),
                               .args = {readerTests},
                               .environment = {"TMPDIR=" + parent + "/missing"},
                               .timeoutSeconds = 300});
  std::filesystem::remove_all(parent);
  EXPECT_TRUE(passedItsTests(outcome));
}

TEST(TestBinary, PassesWithTmpdirRelative) {
  const std::string parent = makeTemporaryFolder();
  std::filesystem::create_directory(parent + "/relative");
  const Outcome outcome = run({.program = "/bin/sh",
                               .args = {"-c", "cd \"$1\" && exec \"$0\" \"$2\"", testBinary(),
                                        parent, readerTests + ":" + readmeExamples},
                               .environment = {"TMPDIR=relative"},
                               .timeoutSeconds = 300});
  const bool leftEmpty = std::filesystem::is_empty(parent + "/relative");
  std::filesystem::remove_all(parent);
  EXPECT_TRUE(passedItsTests(outcome));
  EXPECT_TRUE(leftEmpty) << "the examples' folders were left in TMPDIR";
}

} // namespace
