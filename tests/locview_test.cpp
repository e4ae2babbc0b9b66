// SPDX-License-Identifier: MIT
// locview: the relations between the five printed fields hold in every run; the addresses vary.
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "table_runs.h"

namespace {

struct RunCase {
  std::string name;
  std::vector<std::string> args;
  std::optional<std::string> input;
};

class LocviewRuns : public testing::TestWithParam<RunCase> {};

TEST_P(LocviewRuns, FieldsKeepTheirRelations) {
  const RunCase &row = GetParam();
  for (int attempt = 0; attempt < 5; ++attempt) {
    const Outcome outcome =
        run({.program = programPath("locview"), .args = row.args, .input = row.input});
    ASSERT_TRUE(outcome.exited() && outcome.exitCode() == 0 && outcome.err.empty())
        << outcome.describe();
    EXPECT_TRUE(keepsLocviewsRelations(outcome.out));
  }
}

const RunCase runCases[] = {
    {"EmptyInput", {}, ""},
    {"ClosedInput", {}, std::nullopt},
    {"IgnoresArgumentsAndInput", {"-v", "7"}, "43690\n"},
};

INSTANTIATE_TEST_SUITE_P(Runs, LocviewRuns, testing::ValuesIn(runCases), RowName());

// A report of locview with the five addresses given.
std::string report(const std::string &a, const std::string &y, const std::string &x,
                   const std::string &pointsTo, const std::string &value) {
  return "Address of a is " + a + "\nAddress of y is " + y + "\nAdress of x is " + x +
         "\nAdress the x pointer points to is " + pointsTo + "\nAdress of whatever *x is is " +
         value + "\n";
}

struct ReportCase {
  std::string name;
  std::string output;
  bool keeps;
};

class LocviewRelations : public testing::TestWithParam<ReportCase> {};

// The check that the runs above and the documents' example go through tells a report that
// keeps the relations from one that breaks any of them.
TEST_P(LocviewRelations, HoldOnlyForAReportThatKeepsThem) {
  const ReportCase &row = GetParam();
  EXPECT_EQ(static_cast<bool>(keepsLocviewsRelations(row.output)), row.keeps) << row.output;
}

const std::string kept = report("c0ffee", "c0ffe8", "c0ffd8", "c0ffee", "aaaa");

const ReportCase reportCases[] = {
    {"Kept", kept, true},
    {"KeptWithAZeroAddress", report("0", "c0ffe8", "c0ffd8", "0", "aaaa"), true},
    {"PointerElsewhere", report("c0ffee", "c0ffe8", "c0ffd8", "c0ffe8", "aaaa"), false},
    {"CopyAtTheSameAddress", report("c0ffee", "c0ffee", "c0ffd8", "c0ffee", "aaaa"), false},
    {"ParameterAtTheSameAddress", report("c0ffee", "c0ffe8", "c0ffee", "c0ffee", "aaaa"), false},
    {"AnotherValue", report("c0ffee", "c0ffe8", "c0ffd8", "c0ffee", "aaab"), false},
    {"LeadingZero", report("0c0ffee", "c0ffe8", "c0ffd8", "0c0ffee", "aaaa"), false},
    {"NineDigits", report("1c0ffee00", "c0ffe8", "c0ffd8", "1c0ffee00", "aaaa"), false},
    {"UpperCase", report("C0FFEE", "c0ffe8", "c0ffd8", "C0FFEE", "aaaa"), false},
    {"EmptyField", report("", "c0ffe8", "c0ffd8", "", "aaaa"), false},
    {"WithoutTheLastNewline", kept.substr(0, kept.size() - 1), false},
    {"ALineMore", kept + "\n", false},
};

INSTANTIATE_TEST_SUITE_P(Reports, LocviewRelations, testing::ValuesIn(reportCases), RowName());

} // namespace

std::vector<TableRun> locviewRuns() {
  const auto runOf = [](const RunCase &row) { return TableRun{row.name, row.args, row.input}; };
  std::vector<TableRun> runs;
  std::transform(std::begin(runCases), std::end(runCases), std::back_inserter(runs), runOf);
  return runs;
}
