// SPDX-License-Identifier: MIT
// A row whose reading differs between glibc versions passes with the reading of the glibc that
// runs, the oldest one's for a version that it does not list, and fails with a message that
// shows what came; a row must state each version seen.
#include <string>
#include <vector>

#include "glibc_reading.h"
#include "harness.h"

namespace {

// A run that exited with status 0 and wrote `out`, and `err` on standard error.
Outcome wrote(const std::string &out, const std::string &err = "") {
  Outcome outcome;
  outcome.out = out;
  outcome.err = err;
  return outcome;
}

const Expected twoReadings = {{"2.36 2.41", "old\n"}, {"2.43", "new\n"}};

struct ReadingCase {
  std::string name;
  std::string version; // the glibc that ran
  Outcome outcome;
  bool passes;
  std::vector<std::string> messageHolds; // when it fails
};

class GlibcReadingTable : public testing::TestWithParam<ReadingCase> {};

TEST_P(GlibcReadingTable, PassesOnTheReadingOfTheGlibcThatRan) {
  const ReadingCase &row = GetParam();
  const testing::AssertionResult result =
      endedAsExpected(row.outcome, "1 x\n", twoReadings, row.version);
  EXPECT_EQ(static_cast<bool>(result), row.passes) << result.message();
  for (const std::string &part : row.messageHolds) {
    EXPECT_NE(std::string(result.message()).find(part), std::string::npos)
        << "no " << visible(part) << " in the message:\n"
        << result.message();
  }
}

const ReadingCase readingCases[] = {
    {"ItsOwnReading", "2.41", wrote("old\n"), true, {}},
    {"ItsOwnReadingAlone", "2.43", wrote("new\n"), true, {}},
    {"AnotherVersionsReading",
     "2.36",
     wrote("new\n"),
     false,
     {"glibc 2.36; standard input \"1 x\\n\"", "that stdout is the reading listed for glibc 2.43"}},
    {"AThirdReading",
     "2.43",
     wrote("third\n"),
     false,
     {"glibc 2.43; standard input \"1 x\\n\"\nreadings listed:\n"
      "  glibc 2.36 2.41: stdout \"old\\n\"\n  glibc 2.43: stdout \"new\\n\"\n",
      "got exit status 0\nstdout: \"third\\n\"",
      "that stdout is none of the readings listed: glibc 2.43 reads this input in a way not seen "
      "before"}},
    {"UnlistedVersionGetsTheOldestReading", "2.44", wrote("old\n"), true, {}},
    {"UnlistedVersionWithANewerReading",
     "2.44",
     wrote("new\n"),
     false,
     {"glibc 2.44, which the row does not list, so that the reading of the oldest listed, 2.36, "
      "applies",
      "that stdout is the reading listed for glibc 2.43"}},
    {"ItsOwnReadingWithAnError",
     "2.36",
     wrote("old\n", "mixecho: read error: Input/output error\n"),
     false,
     {"and empty stderr", "stderr: \"mixecho: read error: Input/output error\\n\""}},
};

INSTANTIATE_TEST_SUITE_P(Runs, GlibcReadingTable, testing::ValuesIn(readingCases), RowName());

TEST(GlibcReading, ARowMustStateEachVersionSeenOnce) {
  for (const Expected &row : {Expected{{"2.36", "old\n"}, {"2.43", "new\n"}},
                              Expected{{"2.36 2.41", "old\n"}, {"2.41 2.43", "new\n"}},
                              Expected{{"2.36 2.41 2.42", "old\n"}, {"2.43", "new\n"}}}) {
    for (const std::string version : {"2.36", "2.41", "2.43", "2.44"}) {
      const testing::AssertionResult result =
          endedAsExpected(wrote("old\n"), "1 x\n", row, version);
      EXPECT_FALSE(result);
      EXPECT_NE(std::string(result.message()).find("must stand once"), std::string::npos)
          << result.message();
    }
  }
}

TEST(GlibcReading, AnOutputThatNamesNoVersionHoldsForEvery) {
  for (const std::string version : {"2.36", "2.43", "2.44"}) {
    EXPECT_TRUE(endedAsExpected(wrote("p\n1\n"), "1\n", "p\n" + Expected("1") + "\n", version));
    EXPECT_FALSE(endedAsExpected(wrote("p\n2\n"), "1\n", "p\n" + Expected("1") + "\n", version));
  }
}

TEST(GlibcReading, TextAroundTheOutputGoesToEachReading) {
  const Expected framed = "p\n" + twoReadings + "z";
  EXPECT_TRUE(endedAsExpected(wrote("p\nold\nz"), "", framed, "2.36"));
  EXPECT_TRUE(endedAsExpected(wrote("p\nnew\nz"), "", framed, "2.43"));
  EXPECT_FALSE(endedAsExpected(wrote("old\n"), "", framed, "2.36"));
}

// The programs run with the glibc of the test process: a command started as the harness starts
// them names the same version.
TEST(GlibcReading, ProgramsRunWithTheVersionOfTheTestProcess) {
  const Outcome getconf =
      run({.program = "/usr/bin/getconf", .args = {"GNU_LIBC_VERSION"}, .input = std::nullopt});
  EXPECT_TRUE(endedWith(getconf, "glibc " + thisGlibcVersion() + "\n"));
}

} // namespace
