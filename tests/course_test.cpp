// SPDX-License-Identifier: MIT
// The pages that a course reads in order: README.md gives the path through them, the table of
// what C and C++ leave open names every program and a clause in each row, every program has
// its three exercises, rising from easy to hard, with their answers apart, and every answer is
// one that the document tests run, never prose alone.
// The overview shows each checking tool at work and C++20's checked reading.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "documents.h"
#include "harness.h"

namespace {

// The rows of the table of docs/left-open.md under its header and separator lines.
std::vector<std::vector<std::string>> leftOpenRows() {
  std::vector<std::vector<std::string>> rows;
  bool pastSeparator = false;
  for (const std::string &line : linesOf(sourcePath("docs/left-open.md"))) {
    if (line.starts_with("|---")) {
      pastSeparator = true;
    } else if (pastSeparator && line.starts_with("| ")) {
      rows.push_back(cellsOf(line));
    }
  }
  return rows;
}

TEST(LeftOpen, HasRowsForEveryProgramEachWithItsClause) {
  const std::vector<std::vector<std::string>> rows = leftOpenRows();
  ASSERT_FALSE(rows.empty()) << "docs/left-open.md holds no table";
  for (const std::string &program : programNames()) {
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [&](const auto &row) { return row.front() == "`" + program + "`"; }))
        << "docs/left-open.md has no row for " << program;
  }
  for (const std::vector<std::string> &row : rows) {
    const std::string name = row.empty() ? "" : row.front();
    ASSERT_EQ(row.size(), 5U) << "a row of docs/left-open.md without its five cells: " << name;
    EXPECT_TRUE(std::none_of(row.begin(), row.end(), [](const auto &cell) { return cell.empty(); }))
        << "a row of " << name << " with an empty cell";
    // What the standards say comes with its place: a clause of C17 or a stable name of C++20.
    const std::string &standards = row[2];
    EXPECT_TRUE(standards.find("C17 ") != std::string::npos ||
                standards.find("([") != std::string::npos)
        << "a row of " << name << " that cites no clause: " << standards;
  }
}

// The headings "## NAME" and "### ..." of a Markdown document, with their line numbers, counted
// from 1.
std::vector<std::pair<int, std::string>> headingsOf(const std::string &document) {
  std::vector<std::pair<int, std::string>> headings;
  const std::vector<std::string> lines = linesOf(sourcePath(document));
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (lines[at].starts_with("## ") || lines[at].starts_with("### ")) {
      headings.emplace_back(static_cast<int>(at) + 1, lines[at]);
    }
  }
  return headings;
}

// Each exercise carries its level, and the three of a program rise from easy to hard.
const std::vector<std::string> exerciseKinds = {
    "### 1. Predict (easy)", "### 2. Find the hole (medium)", "### 3. Write it checked (harder)"};

// The exercises and their answers stand under the same headings: each program's three
// exercises, in the order of the README.
TEST(Exercises, GiveEachProgramItsThreeExercisesAndAnswersInTheOrderOfTheReadme) {
  std::vector<std::string> expected;
  for (const std::string &program : programNames()) {
    expected.push_back("## " + program);
    expected.insert(expected.end(), exerciseKinds.begin(), exerciseKinds.end());
  }
  for (const std::string document : {"docs/exercises.md", "docs/answers.md"}) {
    std::vector<std::string> found;
    for (const auto &heading : headingsOf(document)) {
      found.push_back(heading.second); // cppcheck-suppress useStlAlgorithm
    }
    EXPECT_EQ(found, expected) << document;
  }
}

// The questions hold no answer: no command with what it writes, and nothing folded away.
TEST(Exercises, KeepTheirAnswersApart) {
  for (const CodeBlock &block : codeBlocks("docs/exercises.md")) {
    for (const std::string &line : block.lines) {
      EXPECT_FALSE(line.starts_with("$ "))
          << "docs/exercises.md:" << block.firstLine << ": a command and its output, which "
          << "belong in docs/answers.md";
    }
  }
  for (const std::string &line : linesOf(sourcePath("docs/exercises.md"))) {
    EXPECT_NE(line, "<details>") << "docs/exercises.md folds an answer away on its own page";
  }
}

// An answer is a command that the document tests run or a program that they compile, so that it
// cannot go stale: each answer holds a "$ " line in a code block, which DocumentExamples or
// DocumentPrograms runs.
TEST(Exercises, HaveAnAnswerThatTheTestsRun) {
  const std::vector<std::pair<int, std::string>> headings = headingsOf("docs/answers.md");
  const std::vector<CodeBlock> blocks = codeBlocks("docs/answers.md");
  for (std::size_t at = 0; at < headings.size(); ++at) {
    // Plain copies: Clang 14 cannot capture a structured binding in a lambda.
    const int line = headings[at].first;
    const std::string &heading = headings[at].second;
    if (!heading.starts_with("### ")) {
      continue;
    }
    const int next = at + 1 < headings.size() ? headings[at + 1].first : 1 << 30;
    const auto isCommand = [](const std::string &text) { return text.starts_with("$ "); };
    const bool runs = std::any_of(blocks.begin(), blocks.end(), [&](const CodeBlock &block) {
      return block.firstLine > line && block.firstLine < next &&
             std::any_of(block.lines.begin(), block.lines.end(), isCommand);
    });
    EXPECT_TRUE(runs) << "docs/answers.md:" << line << ": the answer to " << heading
                      << " holds no command that a test runs";
  }
}

struct Giveaway {
  std::string name;
  std::string answer; // as a reader sees it
};

class OverviewBeforeTheExercises : public testing::TestWithParam<Giveaway> {};

// conversions(7), which a learner reads before every exercise, does not show what an exercise
// asks the learner to find.
TEST_P(OverviewBeforeTheExercises, GivesNoAnswerAway) {
  for (const std::string &line : shownLines("man/conversions.7")) {
    EXPECT_EQ(line.find(GetParam().answer), std::string::npos)
        << "conversions(7) shows " << GetParam().answer << ": " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Exercises, OverviewBeforeTheExercises,
                         testing::Values(Giveaway{"RadixechosHole", "\\v-ffffffffffffffff"},
                                         Giveaway{"RedefinitionsOption", "-Wshadow"}),
                         RowName());

// The number, counted from 1, of the first line after line `from` that begins with `start`; 0
// where none does.
int lineStarting(const std::vector<std::string> &lines, int from, const std::string &start) {
  for (auto at = static_cast<std::size_t>(from); at < lines.size(); ++at) {
    if (lines[at].starts_with(start)) {
      return static_cast<int>(at) + 1;
    }
  }
  return 0;
}

// The path runs from the overview through the page of each program, in the order in which the
// build lists them and README.md shows them, to the exercises.
TEST(Readme, GivesAPathFromTheOverviewThroughEachPageToTheExercises) {
  const std::vector<std::string> lines = linesOf(sourcePath("README.md"));
  const int start = lineStarting(lines, 0, "## A path through the documents");
  ASSERT_NE(start, 0) << "README.md has no section \"A path through the documents\"";
  const int next = lineStarting(lines, start, "## ");
  const auto end = static_cast<std::size_t>(next == 0 ? static_cast<int>(lines.size()) : next - 1);
  std::string path;
  for (auto at = static_cast<std::size_t>(start); at < end; ++at) {
    path += lines[at] + "\n";
  }
  std::vector<std::string> steps = {"](man/conversions.7)"};
  const std::vector<std::string> programs = programNames();
  std::transform(programs.begin(), programs.end(), std::back_inserter(steps),
                 [](const std::string &program) { return "](man/" + program + ".1)"; });
  steps.emplace_back("](docs/exercises.md)");
  std::size_t from = 0;
  for (const std::string &step : steps) {
    const std::size_t found = path.find(step, from);
    EXPECT_NE(found, std::string::npos)
        << "the path of README.md lacks " << step << " after the steps before it";
    from = found == std::string::npos ? from : found;
  }
}

struct ShownTool {
  std::string name;
  std::string option;  // in a command of a program's runs
  std::string verdict; // in what those runs write
};

class OverviewTool : public testing::TestWithParam<ShownTool> {};

// Each tool of conversions(7) is shown at work on a program of its own: a run that uses the
// option, and the warning or the sanitizer's report among the lines that the runs write.
TEST_P(OverviewTool, IsShownFindingAMistake) {
  const ShownTool &tool = GetParam();
  const std::vector<ExampleRuns> blocks = exampleRunsOf("man/conversions.7");
  EXPECT_TRUE(std::any_of(
      blocks.begin(), blocks.end(),
      [&](const ExampleRuns &block) {
        const bool used = std::any_of(block.runs.begin(), block.runs.end(), [&](const auto &run) {
          return run.command.find(tool.option + " ") != std::string::npos;
        });
        const bool found = std::any_of(block.runs.begin(), block.runs.end(), [&](const auto &run) {
          return run.output.find(tool.verdict) != std::string::npos;
        });
        return used && found;
      }))
      << "conversions(7) shows no program on which " << tool.option << " reports " << tool.verdict;
}

INSTANTIATE_TEST_SUITE_P(
    Tools, OverviewTool,
    testing::Values(ShownTool{"FormatSignedness", "-Wformat-signedness", "[-Wformat=]"},
                    ShownTool{"Format2", "-Wformat=2", "[-Wformat-security]"},
                    ShownTool{"Conversion", "-Wconversion", "[-Wconversion]"},
                    ShownTool{"SanitizeUndefined", "-fsanitize=undefined",
                              "runtime error: signed integer overflow"},
                    ShownTool{"SanitizeFloatCastOverflow", "-fsanitize=float-cast-overflow",
                              "is outside the range of representable values"}),
    RowName());

struct ShownCall {
  std::string name;
  std::string call; // in the source of a program that compiles
};

class OverviewProgram : public testing::TestWithParam<ShownCall> {};

// Besides the checked conversions: the rest of a line dropped with getchar instead of
// fflush(stdin), a read that tells EOF from a count, and C++20's checked reading.
TEST_P(OverviewProgram, IsShown) {
  const std::vector<ShownProgram> programs = programsOf("man/conversions.7");
  EXPECT_TRUE(std::any_of(programs.begin(), programs.end(),
                          [&](const ShownProgram &program) {
                            return program.source.find(GetParam().call) != std::string::npos;
                          }))
      << "conversions(7) shows no program that holds " << GetParam().call;
}

INSTANTIATE_TEST_SUITE_P(Calls, OverviewProgram,
                         testing::Values(ShownCall{"DropsTheRestOfALine", "getchar()"},
                                         ShownCall{"TellsEofFromACount", "== EOF"},
                                         ShownCall{"ReadsWithFromChars", "std::from_chars("},
                                         ShownCall{"ReadsWithAStream", "std::cin >>"}),
                         RowName());

} // namespace
