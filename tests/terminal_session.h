// SPDX-License-Identifier: MIT
// A program at a terminal, as a person runs it: the test reads what the terminal shows, and
// types.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "descriptor.h"

// A program whose standard streams are all the slave side of a new pseudo-terminal, as at a
// person's terminal: the test reads what the terminal shows as it comes, and types. The program
// starts as run() starts one, with the fixed environment, in a process group of its own that
// ends with it; the group is killed and the program reaped when the session goes.
class TerminalSession {
public:
  explicit TerminalSession(const std::string &program, const std::vector<std::string> &args = {});
  TerminalSession(const TerminalSession &) = delete;
  TerminalSession &operator=(const TerminalSession &) = delete;
  ~TerminalSession();

  // Reads until `wanted` has appeared or `milliseconds` have passed; true if it appeared.
  bool readUntil(const std::string &wanted, int milliseconds);

  void type(const std::string &text) const;

  // The exit status once the program has ended, or -1 if it is still running after
  // `milliseconds` (waiting for input, say) or was killed.
  int exitStatus(int milliseconds = 5000);

  // All that the terminal has shown so far.
  [[nodiscard]] const std::string &screen() const { return screen_; }

private:
  class Program;
  Descriptor master_;
  std::unique_ptr<Program> program_;
  std::string screen_;
};
