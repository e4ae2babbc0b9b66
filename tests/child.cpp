// SPDX-License-Identifier: MIT
// Starts a program in a process group of its own that ends with it, and keeps it until it is
// reaped.
#include "child.h"

#include <array>
#include <cerrno>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <tuple>
#include <unistd.h>

#include "project.h"

namespace {

// Whether one byte came through `fd` before its end. Async-signal-safe: the keeper and the
// program's child, between fork and execve, wait with it for a word from the test process.
bool wordCame(int fd) {
  char word = 0;
  ssize_t count = 0;
  while ((count = read(fd, &word, 1)) < 0 && errno == EINTR) {
  }
  return count == 1;
}

// Sends that word and closes the pipe's write end.
void sendWord(Descriptor &fd) {
  const char word = 0;
  std::ignore = write(fd.get(), &word, 1);
  fd = -1;
}

// The steps of the program's child on its way to execve that can fail, as their calls are
// named in the harness's error.
enum class SetUpStep { streams, stackLimit, addressSpaceLimit, execve };
constexpr const char *setUpStepCalls[] = {"dup2 of a standard stream", "setrlimit RLIMIT_STACK",
                                          "setrlimit RLIMIT_AS", "execve"};

// What the program's child could not do, as it tells the test process.
struct SetUpFailure {
  SetUpStep step = SetUpStep::streams;
  int error = 0;
};

// Tells the test process through `report` which step failed and why, then ends.
// Async-signal-safe.
[[noreturn]] void failSetUp(int report, SetUpStep step) {
  const SetUpFailure failure{step, errno};
  std::ignore = write(report, &failure, sizeof failure);
  _exit(step == SetUpStep::execve ? 127 : 126);
}

} // namespace

long long millisecondsNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

GroupKeeper::GroupKeeper(pid_t group) {
  std::array<int, 2> ends = {-1, -1};
  makePipe(ends);
  pid_ = fork();
  if (pid_ < 0) {
    fail("fork");
  }
  if (pid_ == 0) {
    // Only async-signal-safe calls. Holding nothing but the pipe's read end, the keeper lets
    // the program see the end of its input and output, and it ignores the signals that a
    // terminal sends.
    setpgid(0, 0);
    close_range(0, static_cast<unsigned int>(ends[0]) - 1, 0);
    close_range(static_cast<unsigned int>(ends[0]) + 1, ~0U, 0);
    for (const int terminalSignal : {SIGHUP, SIGINT, SIGQUIT}) {
      signal(terminalSignal, SIG_IGN);
    }
    if (!wordCame(ends[0])) {
      kill(-group, SIGKILL);
    }
    _exit(0);
  }
  // Also from the parent's side: once the program may start, a kill of the test process's
  // group must no longer reach the keeper, however late it runs.
  setpgid(pid_, pid_);
  close(ends[0]);
  lifeline_ = ends[1];
}

void GroupKeeper::dismiss() {
  if (pid_ > 0) {
    sendWord(lifeline_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

Child::Child(const Invocation &invocation, const ChildStreams &streams,
             const sigset_t &programSignalMask)
    : vectors_(invocation), pid_(start(invocation, vectors_, streams, programSignalMask, pipes_)),
      keeper_(pid_) {
  if (invocation.countWrites) {
    counter_.seize(pid_); // while it waits for the word
  }
  sendWord(pipes_.go);
}

Child::~Child() {
  if (!reaped_) {
    killGroup();
    keeper_.dismiss();
    int status = 0;
    while (waitpid(pid_, &status, 0) == pid_ && WIFSTOPPED(status)) {
      counter_.letGo(); // killed, it ends from any stop
    }
  }
}

void Child::awaitExecve(const std::string &program) {
  SetUpFailure failure;
  ssize_t count = 0;
  while ((count = read(pipes_.report.get(), &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  pipes_.report = -1;
  if (count == sizeof failure) {
    errno = failure.error;
    const std::string call = setUpStepCalls[static_cast<std::size_t>(failure.step)];
    fail(failure.step == SetUpStep::execve ? call + " " + program : call);
  }
}

void Child::killGroup() const {
  kill(-pid_, SIGKILL);
}

bool Child::ended() {
  for (;;) {
    siginfo_t info{};
    const int stops = counter_.traced() ? WSTOPPED : 0;
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | stops | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != pid_) {
      return false;
    }
    if (info.si_code == CLD_EXITED || info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) {
      return true;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG | WUNTRACED) != pid_) {
      return false;
    }
    counter_.goOn(status);
  }
}

std::optional<bool> Child::waitsOnInput() const {
  const std::string call = procText("syscall");
  if (call.empty()) {
    return std::nullopt;
  }
  return call.starts_with("0 0x0 ");
}

void Child::awaitRead(long long deadline) {
  while (!ended() && millisecondsNow() < deadline) {
    const std::optional<bool> waits = waitsOnInput();
    if (waits == true) {
      return;
    }
    if (!waits && !ended()) {
      throw std::runtime_error("the harness cannot tell when the program waits on its standard "
                               "input: /proc/" +
                               std::to_string(pid_) + "/syscall cannot be read");
    }
    usleep(1000);
  }
}

int Child::reap() {
  killGroup();
  keeper_.dismiss();
  reaped_ = true;
  return awaitEnd();
}

// Forks the program's child in a process group of its own, which starts the program once a
// word comes through the pipe whose write end `pipes.go` receives; gives its process ID. Were
// the harness to fail before the word, `go` would close on its way out and the child would end.
// `pipes.report` receives the read end of a pipe that closes at execve, or that tells first why
// the child could not get there.
pid_t Child::start(const Invocation &invocation, const ExecVectors &vectors,
                   const ChildStreams &streams, const sigset_t &programSignalMask,
                   StartPipes &pipes) {
  std::array<int, 2> ends = {-1, -1};
  makePipe(ends);
  const Descriptor goReadEnd(ends[0]);
  pipes.go = ends[1];
  std::array<int, 2> reportEnds = {-1, -1};
  makePipe(reportEnds);
  pipes.report = reportEnds[0];
  const Descriptor reportWriteEnd(reportEnds[1]);
  const pid_t parent = getpid();
  const pid_t started = fork();
  if (started < 0) {
    fail("fork");
  }
  if (started == 0) {
    // Only async-signal-safe calls from here to execve.
    setpgid(0, 0);
    endWithParent(parent);
    close(ends[1]);
    if (!wordCame(ends[0])) {
      _exit(125); // the test process died before the keeper ran
    }
    sigprocmask(SIG_SETMASK, &programSignalMask, nullptr);
    placeStreams(streams, reportEnds[1]);
    // The harness ignores SIGPIPE; the program inherits that only when asked to.
    signal(SIGPIPE, invocation.ignoreSigpipe ? SIG_IGN : SIG_DFL);
    if (const int resource = applyLimits(invocation); resource >= 0) {
      failSetUp(reportEnds[1],
                resource == RLIMIT_STACK ? SetUpStep::stackLimit : SetUpStep::addressSpaceLimit);
    }
    execve(vectors.argv()[0], vectors.argv(), vectors.envp());
    failSetUp(reportEnds[1], SetUpStep::execve);
  }
  // Also from the parent's side, so that a kill on timeout cannot come before the child's own
  // setpgid.
  setpgid(started, started);
  return started;
}

// Puts each stream on its number, 0, 1 and 2, or closes that number. Every source is first
// copied above the three numbers: a source that stands on another stream's number, as when the
// test process started with some of them closed, then survives that stream's dup2, and dup2
// makes a new descriptor without close-on-exec even for a source that stands on its own number
// already, where it would change nothing. Async-signal-safe.
void Child::placeStreams(const ChildStreams &streams, int report) {
  const std::array<int, 3> sources = {streams.input, streams.output, streams.error};
  std::array<int, 3> lifted = {-1, -1, -1};
  for (std::size_t stream = 0; stream < sources.size(); ++stream) {
    if (sources[stream] < 0) {
      continue;
    }
    lifted[stream] = fcntl(sources[stream], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (lifted[stream] < 0) {
      failSetUp(report, SetUpStep::streams);
    }
  }
  for (int stream = 0; stream < 3; ++stream) {
    const int source = lifted[static_cast<std::size_t>(stream)];
    if (source < 0) {
      close(stream);
    } else if (dup2(source, stream) < 0) {
      failSetUp(report, SetUpStep::streams);
    }
  }
}

// Waits for the child's end, letting a traced child go on from its stops; gives its status.
int Child::awaitEnd() {
  int status = 0;
  for (;;) {
    if (waitpid(pid_, &status, 0) < 0) {
      if (errno != EINTR) {
        fail("waitpid");
      }
    } else if (WIFSTOPPED(status)) {
      counter_.goOn(status);
    } else {
      return status;
    }
  }
}

// The text of the kernel's file `name` about the child, empty if it cannot be read.
std::string Child::procText(const char *name) const {
  return fileText("/proc/" + std::to_string(pid_) + "/" + name);
}

// Linux takes the parent of PR_SET_PDEATHSIG to be the thread that forked. That is the right
// one here: run() forks the program's child on the thread that calls it and reaps the program
// before it returns, so that thread ends before the program only when the whole test process
// does; a TerminalSession, likewise, ends its program on the thread that made it, which the
// tests do not leave before. The test process itself watches its parent otherwise (main.cpp),
// since the thread that started it may end long before it.
void endWithParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) {
    _exit(126); // the parent died before the signal was set up
  }
}
