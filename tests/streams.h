// SPDX-License-Identifier: MIT
// What a program's standard streams are and what limits it runs under: the fixtures that a test
// picks in its Invocation, and how the harness sets them up.
#pragma once

#include <cstddef>
#include <limits>

#include "descriptor.h"

// Where the program's standard input comes from, when `Invocation::input` holds a text.
enum class InputFrom {
  pipe,                 // a pipe that the harness fills with `input`
  file,                 // a regular file holding `input`
  directory,            // the directory /: every read fails with EISDIR
  emptyNonBlockingPipe, // an empty pipe in non-blocking mode: every read fails with EAGAIN
  hangingUpTerminal,    // a terminal, `input` typed ahead in whole lines, that hangs up once
                        // the program waits on it for more: that read fails with EIO
};

// Where the program's standard output goes.
enum class OutputTo {
  capture,         // a pipe that the harness reads
  devNull,         // /dev/null: every write succeeds, and nothing is kept
  devFull,         // /dev/full: every write fails with ENOSPC
  closed,          // no descriptor 1 at all
  brokenPipe,      // a pipe whose read end is closed before the program starts
  writeSealedFile, // a sealed memory file: every write fails with EPERM
  hungUpTerminal,  // a terminal that has hung up: line-buffered, every write fails with EIO
  // A terminal: line-buffered, so that each line goes out with a write call of its own. The
  // harness reads what it shows, as written (no \r before \n).
  terminal,
  // A terminal in non-blocking mode whose output is stopped (tcflow TCOOFF, as Ctrl-S stops
  // it): line-buffered, every write fails with EAGAIN, and nothing shows.
  stoppedTerminal,
  // The same terminal, whose output resumes (TCOON) once the program waits on its standard
  // input, before the harness feeds that input: the writes before the read fail with EAGAIN, the
  // later ones work. The harness reads what the terminal shows, as written (no \r before \n).
  stoppedTerminalUntilRead,
};

// A stack limit of Invocation: none at all (ulimit -s unlimited).
inline constexpr std::size_t unlimitedStack = std::numeric_limits<std::size_t>::max();

// AddressSanitizer reserves terabytes of address space for its shadow memory, so a program
// built with it cannot start under an address-space limit.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool addressSanitized = true;
#else
inline constexpr bool addressSanitized = false;
#endif
#else
inline constexpr bool addressSanitized = false;
#endif

struct Invocation;

// The ends of the program's three streams, which the harness closes once the program has
// started, and the harness's own ends of them.
struct Streams {
  Descriptor childInput;
  Descriptor childOutput;
  Descriptor childError;
  Descriptor toChild;    // the pipe that feeds standard input
  Descriptor fromOutput; // the pipe that standard output fills
  Descriptor fromError;
  Descriptor heldOpen; // the empty pipe's write end, until the end
  // What changes once the program waits on its standard input: the master of the terminal
  // that then hangs up, and the stopped terminal whose output then resumes.
  Descriptor hangsUpOnRead;
  Descriptor resumesOnRead;

  // Whether a fixture changes once the program waits on its standard input.
  [[nodiscard]] bool changeOnRead() const;
  // Called once the program waits on its standard input, or has ended: the terminal hangs up,
  // the stopped terminal's output resumes.
  void programWaitsOnInput();
};

// The streams that the run asks for; standard error always goes to a pipe.
void setUpStreams(const Invocation &invocation, Streams &streams);

// The slave side of a new pseudo-terminal; `master` receives the other side.
int terminal(Descriptor &master);

// Throws where the run asks for an unlimited stack that the hard limit does not allow.
void checkStackLimit(const Invocation &invocation);

// Sets the stack and address-space limits that the run asks for, in the program's child before
// execve. Async-signal-safe. Gives the resource (RLIMIT_STACK or RLIMIT_AS) whose limit could
// not be set, errno telling why, or -1 once all are set.
int applyLimits(const Invocation &invocation);
