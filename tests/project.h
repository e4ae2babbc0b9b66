// SPDX-License-Identifier: MIT
// The project's own helpers for the tests: where the programs and the sources are, files read
// whole, texts shown with their invisible bytes, what rangelist lists, temporary folders,
// locview's field relations, and the runs and checks that many tests share.
#pragma once

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

#include "process.h"

// The path of a program of this project, as the build placed it.
std::string programPath(const std::string &name);

// The names of the nine programs, from the build's one list of them.
std::vector<std::string> programNames();

// The path of a file of the project's sources, such as "README.md".
std::string sourcePath(const std::string &relative);

// The text of a file, such as one of the kernel's under /proc; empty if it cannot be read.
std::string fileText(const std::string &path);

// The dynamic loader that an executable names in its PT_INTERP header, such as
// /lib64/ld-linux-x86-64.so.2; empty if it names none or cannot be read.
std::string interpreterOf(const std::string &executable);

// Shows a text with its invisible bytes spelled out, so that a missing newline stands out.
std::string visible(const std::string &text);

// rangelist's two prompts, with which every run of it begins.
inline const std::string rangelistPrompts = "input lower end:\ninput upper end:\n";

// What rangelist lists after its echo line, computed one integer at a time, handed to `take` in
// pieces of some 64 KiB, so that even the widest listing needs no more memory than that.
void walkReferenceListing(std::int64_t lowerEnd, std::int64_t upperEnd,
                          const std::function<void(std::string_view)> &take);

// That listing as one text.
std::string referenceListing(std::int64_t lowerEnd, std::int64_t upperEnd);

// A new, empty folder in TMPDIR, or in /tmp where TMPDIR is unset or empty, by its absolute
// path; throws with a sentence that says what is wrong with TMPDIR where none can be made.
std::string makeTemporaryFolder();

// A new, empty folder made by makeTemporaryFolder, removed with all that it holds when the
// object goes.
class TemporaryFolder {
public:
  TemporaryFolder() : path_(makeTemporaryFolder()) {}
  TemporaryFolder(const TemporaryFolder &) = delete;
  TemporaryFolder &operator=(const TemporaryFolder &) = delete;
  ~TemporaryFolder();
  [[nodiscard]] const std::string &path() const { return path_; }

private:
  std::string path_;
};

// What a terminal shows for `command`, run by bash in `folder`: its standard output and error
// together as they come, with the built programs first on PATH and nothing to read on standard
// input; "(timed out)" and what came before, if it ran longer than `timeoutSeconds`.
std::string terminalOutput(const std::string &folder, const std::string &command,
                           int timeoutSeconds);

// Passes when `output` is the report of a run of locview: five lines, each address in lower-case
// hexadecimal of at most eight digits without a leading zero, related as in every run, whatever
// the addresses. Fails naming the first relation that does not hold.
testing::AssertionResult keepsLocviewsRelations(const std::string &output);

// Outcome of a run with standard input `input` and no arguments.
Outcome runWithInput(const std::string &name, // NOLINT(bugprone-easily-swappable-parameters)
                     const std::string &input);

// Passes when the run ended with `expectedStatus`, wrote exactly `expectedOut` and nothing on
// standard error.
testing::AssertionResult endedWith(const Outcome &outcome, const std::string &expectedOut,
                                   int expectedStatus = 0);

// Names a table row after its `name` member, for readable test names.
struct RowName {
  template <class Row> std::string operator()(const testing::TestParamInfo<Row> &info) const {
    return info.param.name;
  }
};
