// SPDX-License-Identifier: MIT
// The harness that the tests start the programs with, in five parts, each with its header:
//
//   process.h           running a program: Invocation, what a run asks for; run(), which starts
//                       the program in a process group of its own that ends with it; Outcome,
//                       how it ended and what it wrote; and ExecVectors, the argument and
//                       environment vectors that every start of a program takes.
//   terminal_session.h  TerminalSession, a program at a terminal that the test reads and types
//                       on.
//   streams.h           what the program's standard streams are (InputFrom, OutputTo) and the
//                       limits that it runs under (stack, address space).
//   write_count.h       counting the program's write calls, by tracing it.
//   project.h           the project's own helpers: where the programs and sources are, files
//                       read whole, texts shown with their invisible bytes, rangelist's reference
//                       listing, temporary folders, locview's field relations, and the runs and
//                       checks that many tests share (runWithInput, terminalOutput, endedWith,
//                       RowName).
//
// Below them, and not for the tests: child.h, the started program's process, kept from its fork
// to its reaping, with the keeper of its process group; pump.h, which feeds its standard input
// and collects its output, waking on SIGCHLD. descriptor.h holds what the harness's own files
// share: a descriptor that closes itself, pipes, and failures that name their call.
#pragma once

#include "process.h"
#include "project.h"
#include "streams.h"
#include "terminal_session.h"
#include "write_count.h"
