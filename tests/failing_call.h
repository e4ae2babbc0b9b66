// SPDX-License-Identifier: MIT
// Runs of a program with one of its system calls made to fail, through the build's failing_call
// (failing_call.cpp): the failures that one call alone reports, as a close that fails on NFS or
// FUSE, or a write that fails once.
#pragma once

#include <string>

#include "harness.h"

// One call that fails: the `nth` call `call` (read, write or close) on `descriptor`, with `error`.
struct FailingCall {
  std::string call;
  int descriptor;
  int nth;
  int error;
};

// The invocation, its program run with `failing` made to fail.
inline Invocation withFailingCall(Invocation invocation, const FailingCall &failing) {
  invocation.args.insert(invocation.args.begin(),
                         {failing.call, std::to_string(failing.descriptor),
                          std::to_string(failing.nth), std::to_string(failing.error),
                          invocation.program});
  invocation.program = CONVERSIONS_FAILING_CALL;
  return invocation;
}

// Why the run could not make the call fail, as failing_call says where it cannot trace the
// program (exit status 77); empty where it could.
inline std::string untraceable(const Outcome &outcome) {
  return outcome.exited() && outcome.exitCode() == 77 && outcome.err.starts_with("failing_call:")
             ? "no call could be made to fail: " + outcome.err
             : "";
}
