// SPDX-License-Identifier: MIT
// A run: the program starts with a fixed environment in a process group of its own (child.h),
// its streams are fed and collected (pump.h), then it is waited for and its outcome told.
#include "process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>

#include "child.h"
#include "project.h"
#include "pump.h"
#include "write_count.h"

namespace {

// The sanitizers' settings in the caller's environment.
std::vector<std::string> sanitizerSettings() {
  std::vector<std::string> settings;
  for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char *value = std::getenv(name)) {
      settings.push_back(std::string(name) + "=" + value);
    }
  }
  return settings;
}

// The environment of every run: only the sanitizers' settings pass from the caller's
// environment to the program.
std::vector<std::string> fixedEnvironment() {
  std::vector<std::string> environment = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
  const std::vector<std::string> settings = sanitizerSettings();
  environment.insert(environment.end(), settings.begin(), settings.end());
  return environment;
}

// The pointers to each text, then a null pointer, as execve takes them.
std::vector<char *> nullTerminated(std::vector<std::string> &texts) {
  std::vector<char *> pointers(texts.size() + 1, nullptr);
  // execve takes pointers to characters that it may change, so the texts are not const.
  std::transform(texts.begin(), texts.end(), pointers.begin(),
                 // cppcheck-suppress constParameterReference
                 [](std::string &text) { return text.data(); });
  return pointers;
}

} // namespace

ExecVectors::ExecVectors(const Invocation &invocation)
    : words_{invocation.program},
      environment_(invocation.noEnvironment ? sanitizerSettings() : fixedEnvironment()) {
  words_.insert(words_.end(), invocation.args.begin(), invocation.args.end());
  environment_.insert(environment_.end(), invocation.environment.begin(),
                      invocation.environment.end());
  if (invocation.countWrites) {
    withoutLeakDetection(environment_);
  }
  argv_ = nullTerminated(words_);
  envp_ = nullTerminated(environment_);
}

bool Outcome::exited() const {
  return !timedOut && WIFEXITED(waitStatus);
}

int Outcome::exitCode() const {
  return exited() ? WEXITSTATUS(waitStatus) : -1;
}

int Outcome::signal() const {
  return !timedOut && WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
}

std::string Outcome::describe() const {
  std::string text;
  if (timedOut) {
    text = "timed out";
  } else if (exited()) {
    text = "exit status " + std::to_string(exitCode());
  } else {
    text = "killed by signal " + std::to_string(signal());
  }
  return text + "\nstdout: " + visible(out.substr(0, 2000)) + "\nstderr: " + visible(err);
}

Outcome run(const Invocation &invocation) {
  // Writing to a program that has stopped reading must fail, not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  checkStackLimit(invocation);

  Streams streams;
  setUpStreams(invocation, streams);

  const ChildSignals signals;
  Child child(invocation,
              {streams.childInput.get(), streams.childOutput.get(), streams.childError.get()},
              signals.outside());
  streams.childInput = -1;
  streams.childOutput = -1;
  streams.childError = -1;
  child.awaitExecve(invocation.program);

  Outcome outcome;
  const long long deadline = millisecondsNow() + invocation.timeoutSeconds * 1000LL;
  if (streams.changeOnRead()) {
    // Before any input is fed: the terminal hangs up once the program waits for more than was
    // typed ahead, and the stopped terminal's output resumes once the program waits to read.
    child.awaitRead(deadline);
    streams.programWaitsOnInput();
  }
  outcome.timedOut = !feedAndCollect(invocation, streams, child, signals, deadline, outcome);

  // The streams are closed, but the program may still run: wait for it up to the deadline.
  while (!outcome.timedOut && !child.ended()) {
    const long long left = deadline - millisecondsNow();
    if (left <= 0) {
      outcome.timedOut = true;
    } else if (signals.wait(nullptr, 0, std::chrono::milliseconds(left)) < 0 && errno != EINTR) {
      fail("ppoll");
    }
  }
  if (outcome.timedOut) {
    child.killGroup();
  }
  outcome.waitStatus = child.reap();
  if (!outcome.timedOut) {
    outcome.writeCalls = child.writeCalls();
  }
  return outcome;
}
