// SPDX-License-Identifier: MIT
// A program at a terminal that the test reads and types on.
#include "terminal_session.h"

#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child.h"
#include "streams.h"

// The program of a terminal session, started as run() starts one and reaped, with its process
// group killed, when the session goes.
class TerminalSession::Program {
public:
  Program(const Invocation &invocation, int terminal)
      : child_(invocation, {terminal, terminal, terminal}, currentSignalMask()) {
    child_.awaitExecve(invocation.program);
  }

  // The program's wait status once it has ended within `milliseconds`; nullopt while it runs.
  std::optional<int> status(int milliseconds) {
    for (int waited = 0; !status_ && waited <= milliseconds; waited += 10) {
      if (child_.ended()) {
        status_ = child_.reap();
      } else {
        usleep(10000);
      }
    }
    return status_;
  }

private:
  static sigset_t currentSignalMask() {
    sigset_t mask;
    sigprocmask(SIG_SETMASK, nullptr, &mask);
    return mask;
  }

  Child child_;
  std::optional<int> status_;
};

TerminalSession::TerminalSession(const std::string &program, const std::vector<std::string> &args) {
  const Descriptor slave(terminal(master_));
  program_ = std::make_unique<Program>(Invocation{.program = program, .args = args}, slave.get());
}

TerminalSession::~TerminalSession() = default;

bool TerminalSession::readUntil(const std::string &wanted, int milliseconds) {
  for (int waited = 0; screen_.find(wanted) == std::string::npos && waited < milliseconds;
       waited += 10) {
    pollfd watched{master_.get(), POLLIN, 0};
    if (poll(&watched, 1, 10) > 0) {
      char buffer[4096];
      const ssize_t count = read(master_.get(), buffer, sizeof buffer);
      if (count <= 0) {
        break; // the program ended and closed the terminal
      }
      screen_.append(buffer, static_cast<std::size_t>(count));
    }
  }
  return screen_.find(wanted) != std::string::npos;
}

void TerminalSession::type(const std::string &text) const {
  ASSERT_EQ(write(master_.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

int TerminalSession::exitStatus(int milliseconds) {
  const std::optional<int> status = program_->status(milliseconds);
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}
