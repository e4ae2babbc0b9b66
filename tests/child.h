// SPDX-License-Identifier: MIT
// The process that a run starts, kept from its fork to its reaping: the harness's own part of
// run() and of a terminal session, which the tests do not call.
#pragma once

#include <csignal>
#include <optional>
#include <string>
#include <sys/types.h>

#include "process.h"
#include "write_count.h"

// Milliseconds on the monotonic clock, on which the harness's deadlines are set.
long long millisecondsNow();

// The standard streams of the child, as the harness sets them up (-1: closed).
struct ChildStreams {
  int input = -1;
  int output = -1;
  int error = -1;
};

// Ends a process group if the test process dies before it has reaped the group's leader. The
// leader ends with its parent (PR_SET_PDEATHSIG), but the processes that it started would run
// on. The keeper is forked once the group exists and before its leader may run the program, so
// it knows the group from the start. It sits in a process group of its own, so that a kill of
// the test process's group spares it, holds only the read end of a pipe whose one writer is the
// test process, and kills the group when that pipe closes without a word of dismissal.
class GroupKeeper {
public:
  explicit GroupKeeper(pid_t group);
  GroupKeeper(const GroupKeeper &) = delete;
  GroupKeeper &operator=(const GroupKeeper &) = delete;
  ~GroupKeeper() { dismiss(); }

  // Called once the group has been killed, while its leader is not yet reaped, so that the
  // group's number cannot yet belong to anyone else.
  void dismiss();

private:
  pid_t pid_ = -1;
  Descriptor lifeline_;
};

// The pipes between the test process and the program's child before execve: the write end of
// the one that lets it go on, and the read end of the one that tells why it failed.
struct StartPipes {
  Descriptor go;
  Descriptor report;
};

// The started program: killed with its whole process group and reaped unless it was waited
// for, whatever way the test leaves. Traced when its write calls are to be counted
// (write_count.h), it stops where an untraced program would not, and each wait lets it go on.
class Child {
public:
  // Starts the program that `invocation` names, with its arguments and environment, on
  // `streams`, with `programSignalMask`. The program starts only once its keeper runs: until
  // then it waits before execve for a word on a pipe, and ends if the pipe closes without one.
  Child(const Invocation &invocation, const ChildStreams &streams,
        const sigset_t &programSignalMask);
  Child(const Child &) = delete;
  Child &operator=(const Child &) = delete;
  ~Child();

  // Waits until the program runs; throws with the step that failed on the way, and why.
  void awaitExecve(const std::string &program);

  void killGroup() const;

  // True once the child has ended; it stays a zombie, so that its process group cannot yet be
  // another's. Takes the stops of a traced child on the way and lets it go on from each.
  [[nodiscard]] bool ended();

  // The write system calls that the traced child made, read at its exit; -1 if untraced.
  [[nodiscard]] long long writeCalls() const { return counter_.writeCalls(); }

  // Whether the child is blocked reading its standard input, as the kernel reports its system
  // call: read (0) on descriptor 0. nullopt where the kernel does not say: its file
  // /proc/PID/syscall cannot be read, as where Yama's ptrace_scope forbids it.
  [[nodiscard]] std::optional<bool> waitsOnInput() const;

  // Waits until the child waits on its standard input, or has ended, or `deadline` has come;
  // throws where the kernel does not say what the running child waits on.
  void awaitRead(long long deadline);

  // Ends whatever is left of the child's process group, then collects its status.
  int reap();

private:
  static pid_t start(const Invocation &invocation, const ExecVectors &vectors,
                     const ChildStreams &streams, const sigset_t &programSignalMask,
                     StartPipes &pipes);
  static void placeStreams(const ChildStreams &streams, int report);
  int awaitEnd();
  [[nodiscard]] std::string procText(const char *name) const;

  StartPipes pipes_;    // declared first: start() opens them
  ExecVectors vectors_; // before the fork that passes them to execve
  pid_t pid_ = -1;
  GroupKeeper keeper_; // after the program's fork, before its execve
  WriteCounter counter_;
  bool reaped_ = false;
};
