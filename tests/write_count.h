// SPDX-License-Identifier: MIT
// Counting a program's write calls: the harness traces the program with ptrace, and reads the
// kernel's count of its write calls while it stops at its exit.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The tracing of one started program. Traced, the program stops at each signal that it
// receives, which the tracer passes on, and at its exit, where the tracer reads its counts
// (some kernels show the counts of an ended program to root alone). The program dies with the
// thread that traces it (PTRACE_O_EXITKILL).
class WriteCounter {
public:
  // Seizes `pid` while it waits before execve: nothing of the program runs untraced, and a
  // seized tracee gets no stop at execve. Where the system forbids tracing, the program runs
  // untraced and its count stays unknown.
  void seize(pid_t pid);

  // Whether the program is traced, and so stops where an untraced one would not.
  [[nodiscard]] bool traced() const { return traced_; }

  // Lets the traced program go on from the stop that `status`, as waitpid gave it, tells: at
  // its exit, once its counts are read; at a signal, with that signal; in a stop of its process
  // group, stopped. Does nothing for a status that is no stop.
  void goOn(int status);

  // Lets a program that was killed go on from the stop that it is in; it then ends.
  void letGo() const;

  // The write calls that the traced program made, read at its exit; -1 until then, or if
  // untraced.
  [[nodiscard]] long long writeCalls() const { return writeCalls_; }

private:
  pid_t pid_ = -1;
  bool traced_ = false;
  long long writeCalls_ = -1;
};

// Each sanitizer setting in `environment` with leak detection off: LeakSanitizer stops the
// program's threads with ptrace at its exit, which fails in a program that is traced already. A
// program built without it gets no such setting, so that its environment stays what the run
// asked for.
void withoutLeakDetection(std::vector<std::string> &environment);
