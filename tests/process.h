// SPDX-License-Identifier: MIT
// Running a program as a process: what a run asks for, how it ended, and the argument and
// environment vectors that it starts with.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "streams.h"

struct Invocation {
  std::string program = {}; // path of the executable
  std::vector<std::string> args = {};
  std::vector<std::string> environment = {}; // NAME=VALUE texts after the fixed environment
  // No fixed environment either: only `environment` and what a sanitized build must pass on.
  bool noEnvironment = false;
  std::optional<std::string> input = std::string(); // standard input; nullopt closes it
  InputFrom inputFrom = InputFrom::pipe;
  OutputTo output = OutputTo::capture;
  // Takes standard output piece by piece as it comes, instead of `Outcome::out`.
  std::function<void(std::string_view)> onOutput = {};
  bool ignoreSigpipe = false;       // the child inherits SIGPIPE ignored
  std::size_t stopReadingAfter = 0; // close the output pipe after this many bytes; 0: never
  // The child's stack limit (ulimit -s); 0: as inherited; unlimitedStack: none.
  std::size_t stackLimitKiB = 0;
  std::size_t addressSpaceLimitKiB = 0; // the child's address-space limit (ulimit -v); 0: none
  int timeoutSeconds = 120;             // then the child and its process group are killed
  // Trace the program, and nothing that it starts, to count its write calls into
  // `Outcome::writeCalls`. LeakSanitizer cannot work in a traced program, so such a run has
  // leak detection off.
  bool countWrites = false;
};

struct Outcome {
  std::string out;
  std::string err;
  int waitStatus = 0;
  bool timedOut = false;
  // The write system calls that the program made, from the kernel's accounting, read while
  // the traced program stops at its exit; -1 unless `Invocation::countWrites` asked for them,
  // or where the system does not let the test process trace its own child.
  long long writeCalls = -1;
  static constexpr const char *writeCallsUnknown =
      "the write calls were not counted: this system does not let the test process trace the "
      "program that it started (ptrace)";

  [[nodiscard]] bool exited() const;
  [[nodiscard]] int exitCode() const; // -1 unless it exited
  [[nodiscard]] int signal() const;   // 0 unless a signal ended it
  [[nodiscard]] std::string describe() const;
};

// Starts the program in a process group of its own, which ends with it: on timeout, when the
// test fails midway and when the test process itself dies.
Outcome run(const Invocation &invocation);

// Called in a freshly forked child of `parent`: the calling process is killed when the thread
// that forked it ends, as it does when the parent dies, and ends at once if the parent has died
// already.
void endWithParent(pid_t parent);

// The argument and environment vectors that execve starts a program with, however the harness
// starts it: the program's path and arguments; then the fixed environment, nothing of the
// caller's but the sanitizers' settings (for `noEnvironment` only those), then the run's own
// settings, with leak detection off where the run counts write calls.
class ExecVectors {
public:
  explicit ExecVectors(const Invocation &invocation);
  // The pointers point into the texts, which therefore stay where they are.
  ExecVectors(const ExecVectors &) = delete;
  ExecVectors &operator=(const ExecVectors &) = delete;
  ~ExecVectors() = default;

  // Pointers to each text, then a null pointer, as execve takes them.
  [[nodiscard]] char *const *argv() const { return argv_.data(); }
  [[nodiscard]] char *const *envp() const { return envp_.data(); }

private:
  std::vector<std::string> words_;
  std::vector<std::string> environment_;
  std::vector<char *> argv_;
  std::vector<char *> envp_;
};
