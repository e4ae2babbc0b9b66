// SPDX-License-Identifier: MIT
// Each program's steps as a short C listing, docs/listings/NAME.c, which a learner compiles as
// it stands: built with cc as C17, it writes the bytes and ends with the exit status of the
// program on every run of the program's table, and the program's pages point to it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "documents.h"
#include "example_build.h"
#include "harness.h"
#include "table_runs.h"

namespace {

std::string listingPath(const std::string &program) {
  return "docs/listings/" + program + ".c";
}

// The runs of each program's table; locview's are checked by the relations between its fields.
std::vector<TableRun> tableOf(const std::string &program) {
  const std::map<std::string, std::function<std::vector<TableRun>()>> tables = {
      {"rangelist", rangelistRuns}, {"bitrow", bitrowRuns},   {"mixecho", mixechoRuns},
      {"radixecho", radixechoRuns}, {"locview", locviewRuns}, {"exitarg", exitargRuns},
  };
  const auto table = tables.find(program);
  return table != tables.end() ? table->second() : fixedValueRuns(program);
}

class Listing : public testing::TestWithParam<std::string> {};

TEST_P(Listing, WritesWhatTheProgramWritesOnItsTable) {
  const std::string &program = GetParam();
  const std::vector<TableRun> table = tableOf(program);
  ASSERT_FALSE(table.empty()) << "no table of runs for " << program << "'s listing";
  const TemporaryFolder folder;
  const std::string executable = folder.path() + "/" + program;
  const std::string cc = exampleCompilers().c;
  if (cc.empty()) {
    GTEST_SKIP() << "no C compiler: cc is on no directory of PATH, so " << listingPath(program)
                 << " was not compiled";
  }
  // cc as the programs of docs/examples are built with it, in the same fixed environment.
  const Outcome built = run({.program = cc,
                             .args = {"-std=c17", "-pedantic-errors", "-Wall", "-Wextra", "-Werror",
                                      sourcePath(listingPath(program)), "-o", executable},
                             .timeoutSeconds = 120});
  ASSERT_TRUE(endedWith(built, "")) << listingPath(program) << " does not compile cleanly as C17";
  for (const TableRun &row : table) {
    const Outcome fromListing = run({.program = executable, .args = row.args, .input = row.input});
    const std::string where = listingPath(program) + ", row " + row.name;
    if (program == "locview") {
      EXPECT_TRUE(fromListing.exited() && fromListing.exitCode() == 0 && fromListing.err.empty())
          << where << ": " << fromListing.describe();
      EXPECT_TRUE(keepsLocviewsRelations(fromListing.out)) << where;
      continue;
    }
    const Outcome fromProgram =
        run({.program = programPath(program), .args = row.args, .input = row.input});
    EXPECT_TRUE(endedWith(fromListing, fromProgram.out, fromProgram.exitCode()))
        << where << ": the program wrote " << visible(fromProgram.out) << " and exited with "
        << fromProgram.exitCode();
  }
}

// The first line carries the licence, and the README's section and the manual page of the
// program both name the listing, so that a learner finds it from either.
TEST_P(Listing, IsNamedOnTheProgramsPages) {
  const std::string &program = GetParam();
  const std::vector<std::string> lines = linesOf(sourcePath(listingPath(program)));
  ASSERT_FALSE(lines.empty()) << listingPath(program) << " is empty";
  EXPECT_EQ(lines.front(), "/* SPDX-License-Identifier: MIT */") << listingPath(program);
  for (const std::string &page : std::vector<std::string>{"README.md", "man/" + program + ".1"}) {
    bool named = false;
    for (const std::string &line : shownLines(page)) {
      named = named || line.find(listingPath(program)) != std::string::npos;
    }
    EXPECT_TRUE(named) << page << " does not name " << listingPath(program);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Listing, testing::ValuesIn(programNames()),
                         [](const testing::TestParamInfo<std::string> &info) {
                           return info.param;
                         });

} // namespace
