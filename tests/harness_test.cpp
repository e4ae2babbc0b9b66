// The harness ends every process that it starts: on timeout, and when the test process dies.
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(Harness, DeathOfTheTestProcessEndsTheProgram) {
  int ends[2] = {-1, -1};
  ASSERT_EQ(pipe(ends), 0);
  const pid_t testProcess = fork(); // stands in for a test process that gets killed
  ASSERT_GE(testProcess, 0);
  if (testProcess == 0) {
    close(ends[0]);
    try {
      const std::string script = "echo $$ >&" + std::to_string(ends[1]) + "; exec sleep 60";
      run({.program = "/bin/sh", .args = {"-c", script}, .timeoutSeconds = 60});
    } catch (...) {
    }
    _exit(0);
  }
  close(ends[1]);
  char text[32] = {};
  const ssize_t count = read(ends[0], text, sizeof text - 1);
  close(ends[0]);
  kill(testProcess, SIGKILL);
  waitpid(testProcess, nullptr, 0);
  ASSERT_GT(count, 0);
  EXPECT_TRUE(endsSoon(firstNumber(text))) << "the program outlived the test process";
}

} // namespace
