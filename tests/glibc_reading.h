// SPDX-License-Identifier: MIT
// Inputs that glibc versions read differently, where C leaves the result to the C library or
// where older glibc departs from C: a table row of such an input states what each glibc version
// seen so far gives, and the run must give the reading of the glibc that the test process runs
// with, which is the one that the programs run with.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"

// The glibc versions whose readings the rows state, oldest first: those of Debian 12, Debian 13
// and Debian testing when the rows were written. A version not among them gets the reading of
// the oldest, until its own readings are added to every row.
inline constexpr std::string_view seenGlibcVersions[] = {"2.36", "2.41", "2.43"};

// One reading of an input: the output, and the glibc versions that give it ("2.36 2.41").
struct GlibcReading {
  std::string versions;
  std::string output;
};

// What a table row expects: one output, where every C library gives the same; or the reading
// of each glibc version seen, where they differ.
class Expected {
public:
  Expected(const char *output); // cppcheck-suppress noExplicitConstructor
  Expected(std::string output); // cppcheck-suppress noExplicitConstructor
  Expected(std::initializer_list<GlibcReading> readings);

  // The same readings with `before` in front of each output or `after` behind it.
  friend Expected operator+(const std::string &before, Expected expected);
  friend Expected operator+(Expected expected, const std::string &after);

  // False where every C library gives the same: then the one reading names no version.
  [[nodiscard]] bool byGlibcVersion() const { return !readings_.front().versions.empty(); }
  [[nodiscard]] const std::vector<GlibcReading> &readings() const { return readings_; }

private:
  std::vector<GlibcReading> readings_;
};

// The version of the glibc that this process runs with, as gnu_get_libc_version() gives it.
std::string thisGlibcVersion();

// Passes when the run ended with status 0, nothing on standard error and the standard output
// that `expected` gives with glibc `version`. `input`, the run's standard input, is for the
// message, which names the version, the readings listed and which of them came, if any.
testing::AssertionResult endedAsExpected(const Outcome &outcome, const std::string &input,
                                         const Expected &expected,
                                         const std::string &version = thisGlibcVersion());
