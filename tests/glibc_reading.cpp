// SPDX-License-Identifier: MIT
// What each glibc version seen reads for the inputs that glibc versions read differently.
#include "glibc_reading.h"

#include <algorithm>
#include <gnu/libc-version.h>
#include <sstream>
#include <utility>

Expected::Expected(const char *output) : Expected(std::string(output)) {}

Expected::Expected(std::string output) : readings_{GlibcReading{"", std::move(output)}} {}

Expected::Expected(std::initializer_list<GlibcReading> readings) : readings_(readings) {}

Expected operator+(const std::string &before, Expected expected) {
  for (GlibcReading &reading : expected.readings_) {
    reading.output.insert(0, before);
  }
  return expected;
}

Expected operator+(Expected expected, const std::string &after) {
  for (GlibcReading &reading : expected.readings_) {
    reading.output += after;
  }
  return expected;
}

std::string thisGlibcVersion() {
  return gnu_get_libc_version();
}

namespace {

std::vector<std::string> versionsOf(const GlibcReading &reading) {
  std::istringstream words(reading.versions);
  std::vector<std::string> versions;
  for (std::string version; words >> version;) {
    versions.push_back(version);
  }
  return versions;
}

bool givenBy(const GlibcReading &reading, std::string_view version) {
  const std::vector<std::string> versions = versionsOf(reading);
  return std::find(versions.begin(), versions.end(), version) != versions.end();
}

std::string joined(const std::vector<std::string> &words) {
  std::string text;
  for (const std::string &word : words) {
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

// What is wrong with the versions that a row names, if anything: it must name each version
// seen exactly once, and no other.
std::string misnamedVersions(const std::vector<GlibcReading> &readings) {
  std::vector<std::string> named;
  for (const GlibcReading &reading : readings) {
    const std::vector<std::string> versions = versionsOf(reading);
    named.insert(named.end(), versions.begin(), versions.end());
  }
  std::vector<std::string> seen(std::begin(seenGlibcVersions), std::end(seenGlibcVersions));
  std::sort(named.begin(), named.end());
  std::sort(seen.begin(), seen.end());
  if (named == seen) {
    return "";
  }
  return "the row's readings name the glibc versions " + joined(named) +
         ", where each of those seen, " + joined(seen) + ", must stand once";
}

} // namespace

testing::AssertionResult endedAsExpected(const Outcome &outcome, const std::string &input,
                                         const Expected &expected, const std::string &version) {
  const std::vector<GlibcReading> &readings = expected.readings();
  if (!expected.byGlibcVersion()) {
    return endedWith(outcome, readings.front().output);
  }
  if (const std::string wrong = misnamedVersions(readings); !wrong.empty()) {
    return testing::AssertionFailure() << "standard input " << visible(input) << ": " << wrong;
  }
  const auto byVersion = [](std::string_view wantedVersion) {
    return [wantedVersion](const GlibcReading &reading) { return givenBy(reading, wantedVersion); };
  };
  const auto own = std::find_if(readings.begin(), readings.end(), byVersion(version));
  const bool listed = own != readings.end();
  const GlibcReading &wanted =
      listed ? *own
             : *std::find_if(readings.begin(), readings.end(), byVersion(seenGlibcVersions[0]));
  testing::AssertionResult ended = endedWith(outcome, wanted.output);
  if (ended) {
    return ended;
  }
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "glibc " << version;
  if (!listed) {
    failure << ", which the row does not list, so that the reading of the oldest listed, "
            << seenGlibcVersions[0] << ", applies";
  }
  failure << "; standard input " << visible(input) << "\nreadings listed:";
  for (const GlibcReading &reading : readings) {
    failure << "\n  glibc " << reading.versions << ": stdout " << visible(reading.output);
  }
  failure << "\n" << ended.message() << "\n";
  const auto came =
      std::find_if(readings.begin(), readings.end(),
                   [&](const GlibcReading &reading) { return reading.output == outcome.out; });
  if (came != readings.end()) {
    failure << "that stdout is the reading listed for glibc " << came->versions;
  } else {
    failure << "that stdout is none of the readings listed: glibc " << version
            << " reads this input in a way not seen before";
  }
  return failure;
}
