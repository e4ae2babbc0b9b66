// The harness ends every process that it starts: on timeout, when the test process dies and
// when ctest dies.
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/prctl.h>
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
// writes its own and its background child's process IDs to `fd`, ending the line, then waits.
void runScriptReportingTo(int fd) {
  const std::string script = "sleep 60 & echo $$ $! >&" + std::to_string(fd) + "; exec sleep 60";
  try {
    run({.program = "/bin/sh", .args = {"-c", script}, .timeoutSeconds = 60});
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

TEST(Harness, DeathOfTheTestProcessEndsTheProgramAndWhatItStarted) {
  // The forked process stands in for a test process.
  const std::vector<pid_t> started = idsThenKill(runScriptReportingTo);
  ASSERT_EQ(started.size(), 2U);
  EXPECT_TRUE(endsSoon(started[0])) << "the program outlived the test process";
  EXPECT_TRUE(endsSoon(started[1])) << "the program's background child outlived the test process";
}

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

TEST(Harness, TheTestProcessEndsWithItsParent) {
  int signal = 0;
  ASSERT_EQ(prctl(PR_GET_PDEATHSIG, &signal), 0);
  EXPECT_EQ(signal, SIGKILL);
}

} // namespace
