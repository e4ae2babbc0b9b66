// SPDX-License-Identifier: MIT
// The pump of a run: it feeds the program's standard input as the program takes it and collects
// its output and error as they come, so that neither side can block the other, waking as soon
// as the program stops or ends.
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <poll.h>

#include "child.h"
#include "process.h"
#include "streams.h"

// For the length of a run, SIGCHLD is blocked but inside the harness's waits, which it then
// interrupts: a wait ends as soon as the program stops or ends, with no signal lost between a
// look at the program and the wait. The program gets the signal mask and SIGCHLD's default as
// they were.
class ChildSignals {
public:
  ChildSignals();
  ChildSignals(const ChildSignals &) = delete;
  ChildSignals &operator=(const ChildSignals &) = delete;
  ~ChildSignals();

  // The signal mask of the test process before the run, which the program starts with.
  [[nodiscard]] const sigset_t &outside() const { return outside_; }

  // Waits on `watched` up to `timeout`, or until SIGCHLD comes; as poll, -1 with EINTR for
  // the signal. The mask is this thread's: in a test process with threads of its own, another
  // thread that does not block SIGCHLD may take it instead, so the wait ends after a tenth of a
  // second at most, and its caller looks at the program again.
  int wait(pollfd *watched, std::size_t count, std::chrono::microseconds timeout) const;

private:
  sigset_t outside_{};
  sigset_t waiting_{};
  struct sigaction previous_ = {};
};

// Writes standard input as the program takes it and reads its output and error as they come,
// until all three pipes are closed or `deadline` (millisecondsNow) has passed; false on the
// deadline. Each SIGCHLD lets a traced program go on from its stop: stopped, it would hold its
// pipes open.
bool feedAndCollect(const Invocation &invocation, Streams &streams, Child &child,
                    const ChildSignals &signals, long long deadline, Outcome &outcome);
