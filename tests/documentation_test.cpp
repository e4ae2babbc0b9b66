// SPDX-License-Identifier: MIT
// The documents say what the programs do: every "$ command" shown in README.md, docs/*.md and
// the manual pages runs, with the built programs first on PATH, and writes the lines shown
// under it. The manual pages have their standard sections and never break a program's name.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "documents.h"
#include "glibc_reading.h"
#include "harness.h"

namespace {

class DocumentExamples : public testing::TestWithParam<std::string> {};

TEST_P(DocumentExamples, WriteWhatTheyShow) {
  const std::string &document = GetParam();
  for (const Example &example : examplesOf(document)) {
    const std::string where =
        document + ":" + std::to_string(example.line) + ": $ " + example.command;
    if (addressSanitized && example.command.find("ulimit -v") != std::string::npos) {
      std::cout << where
                << ": not run, since a program built with AddressSanitizer cannot "
                   "start under an address-space limit\n";
      continue;
    }
    const TemporaryFolder folder;
    const std::string output = terminalOutput(folder.path(), example.command, 20);
    if (example.command == "locview") {
      // Its addresses change from run to run: what holds in every run is checked instead, in
      // the example's own fields too.
      EXPECT_TRUE(keepsLocviewsRelations(example.output)) << where << " (as shown)";
      EXPECT_TRUE(keepsLocviewsRelations(output)) << where;
      continue;
    }
    EXPECT_EQ(output, example.output)
        << where << "\nshown: " << visible(example.output) << "\nwrote: " << visible(output);
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentExamples, testing::ValuesIn(documents()), documentName);

// Whether `word` stands in `text` as a word of its own, as a command's name stands in a line.
bool containsWord(const std::string &text, const std::string &word) {
  const auto partOfAWord = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '/';
  };
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !partOfAWord(text[at - 1])) &&
        (end == text.size() || !partOfAWord(text[end]))) {
      return true;
    }
  }
  return false;
}

TEST(Readme, ShowsEveryProgramAtWork) {
  const std::vector<Example> examples = examplesOf("README.md");
  for (const std::string &program : programNames()) {
    EXPECT_TRUE(
        std::any_of(examples.begin(), examples.end(),
                    [&](const Example &example) { return containsWord(example.command, program); }))
        << "no example in README.md runs " << program;
  }
}

TEST(Readme, LinksEveryDocument) {
  std::string readme;
  for (const std::string &line : linesOf(sourcePath("README.md"))) {
    readme += line + "\n";
  }
  for (const std::string &document : documents()) {
    if (document != "README.md") {
      EXPECT_NE(readme.find("](" + document + ")"), std::string::npos)
          << "README.md has no link to " << document;
    }
  }
  for (std::size_t at = readme.find("]("); at != std::string::npos;
       at = readme.find("](", at + 1)) {
    const std::string target = readme.substr(at + 2, readme.find(')', at) - at - 2);
    EXPECT_TRUE(std::filesystem::exists(sourcePath(target)))
        << "README.md links to " << target << ", which does not exist";
  }
}

// What README.md says of the keys at a program that waits: Ctrl-D at the start of a line ends
// the input; in mid-line the first hands over what was typed, and only the second ends it.
TEST(Readme, CtrlDEndsTheInputAtTheStartOfALineAndTwiceInMidLine) {
  TerminalSession atStart(programPath("rangelist"));
  ASSERT_TRUE(atStart.readUntil("input lower end:\r\n", 5000)) << visible(atStart.screen());
  atStart.type("\x04");
  EXPECT_TRUE(atStart.readUntil("inputs: 0 0\r\n0 \r\n", 5000)) << visible(atStart.screen());
  EXPECT_EQ(atStart.exitStatus(), 0);

  TerminalSession inMidLine(programPath("bitrow"));
  inMidLine.type("12\x04");
  EXPECT_FALSE(inMidLine.readUntil("[CONTROL]", 500)) << visible(inMidLine.screen());
  inMidLine.type("\x04");
  // The answer starts on the line of what was typed, the 12 that the terminal echoed.
  EXPECT_TRUE(inMidLine.readUntil("1212[CONTROL]as hex c\r\n0000000000001100\r\n", 5000))
      << visible(inMidLine.screen());
  EXPECT_EQ(inMidLine.exitStatus(), 0);
}

// The table of docs/teachers.md gives, for each input, what mixecho writes after its prompt with
// each glibc release: the column of the glibc that runs is what mixecho writes here.
TEST(TeachersNotes, GlibcTableGivesWhatMixechoWritesHere) {
  const auto unquoted = [](const std::string &cell) { return cell.substr(1, cell.size() - 2); };
  std::size_t column = 0;
  int rows = 0;
  for (const std::string &line : linesOf(sourcePath("docs/teachers.md"))) {
    if (line.starts_with("| standard input | glibc ")) {
      const std::vector<std::string> header = cellsOf(line);
      for (column = 1; column < header.size(); ++column) {
        if (header[column].starts_with("glibc " + thisGlibcVersion() + " ") ||
            header[column] == "glibc " + thisGlibcVersion()) {
          break;
        }
      }
      if (column == header.size()) {
        GTEST_SKIP() << "the table of docs/teachers.md has no column for glibc "
                     << thisGlibcVersion() << ", which runs here";
      }
    } else if (column != 0 && line.starts_with("| `")) {
      const std::vector<std::string> row = cellsOf(line);
      ASSERT_GT(row.size(), column) << line;
      const std::string input = unquoted(row.front()) + "\n";
      EXPECT_TRUE(
          endedWith(runWithInput("mixecho", input),
                    "input an integer, a float, then a string.\n" + unquoted(row[column]) + "\n"))
          << "docs/teachers.md: " << line;
      ++rows;
    } else if (column != 0 && !line.starts_with("|")) {
      column = 0;
    }
  }
  EXPECT_GT(rows, 0) << "docs/teachers.md holds no table of mixecho's readings";
}

std::vector<std::string> manualPages() {
  std::vector<std::string> pages;
  for (const std::string &document : documents()) {
    if (document.starts_with("man/")) {
      pages.push_back(document); // cppcheck-suppress useStlAlgorithm
    }
  }
  return pages;
}

class ManualPage : public testing::TestWithParam<std::string> {};

TEST_P(ManualPage, HasTheStandardSectionsInOrder) {
  const std::string &page = GetParam();
  std::vector<std::string> sections;
  for (const std::string &line : linesOf(sourcePath(page))) {
    if (line.starts_with(".SH ")) {
      std::string title = line.substr(4);
      title.erase(std::remove(title.begin(), title.end(), '"'), title.end());
      sections.push_back(title);
    }
  }
  // A program's page says how to start it, how it ends and shows it at work; the overview
  // names the programs.
  const bool program = page.ends_with(".1");
  const std::vector<std::string> wanted =
      program ? std::vector<std::string>{"NAME",        "SYNOPSIS", "DESCRIPTION",
                                         "EXIT STATUS", "EXAMPLES", "SEE ALSO"}
              : std::vector<std::string>{"NAME", "DESCRIPTION", "SEE ALSO"};
  auto from = sections.begin();
  for (const std::string &section : wanted) {
    const auto at = std::find(from, sections.end(), section);
    EXPECT_NE(at, sections.end()) << page << " has no " << section
                                  << " after the sections before it";
    from = at == sections.end() ? from : at;
  }
  if (program) {
    EXPECT_FALSE(examplesOf(page).empty()) << page << " shows no example";
  }
}

TEST_P(ManualPage, RendersWithoutAWarning) {
  const Outcome rendered =
      run({.program = "/usr/bin/groff", .args = {"-ww", "-z", "-man", sourcePath(GetParam())}});
  EXPECT_TRUE(endedWith(rendered, ""));
}

// What groff wrote for a terminal, without its bold and underlining, and with each hyphen at
// the end of a line and the indentation after it turned into the one character \x01.
std::string withBreaksMarked(const std::string &rendered) {
  std::string text;
  for (std::size_t at = 0; at < rendered.size(); ++at) {
    if (rendered[at] == '\x1b') { // a terminal's escape sequence, ESC [ ... m
      at = rendered.find('m', at);
      if (at == std::string::npos) {
        break;
      }
    } else if (rendered[at] == '\b' && !text.empty()) { // overstriking: the next one counts
      text.pop_back();
    } else {
      text += rendered[at];
    }
  }
  for (const std::string hyphen : {"\xe2\x80\x90\n", "-\n"}) {
    std::string marked;
    std::size_t from = 0;
    for (std::size_t at = text.find(hyphen); at != std::string::npos;
         at = text.find(hyphen, from)) {
      marked.append(text, from, at - from);
      marked += '\x01';
      const std::size_t next = text.find_first_not_of(' ', at + hyphen.size());
      from = next == std::string::npos ? text.size() : next;
    }
    marked.append(text, from);
    text = marked;
  }
  return text;
}

// groff breaks words at the end of a line with a hyphen; a program's name must stay whole
// whatever the width of the terminal.
TEST_P(ManualPage, NeverBreaksAProgramsName) {
  for (const int width : {40, 50, 60, 65, 70, 78, 80, 100}) {
    const Outcome rendered = run({.program = "/usr/bin/groff",
                                  .args = {"-man", "-Tutf8", "-rLL=" + std::to_string(width) + "n",
                                           sourcePath(GetParam())}});
    ASSERT_EQ(rendered.exitCode(), 0) << rendered.describe();
    const std::string text = withBreaksMarked(rendered.out);
    for (const std::string &program : programNames()) {
      for (std::size_t cut = 1; cut < program.size(); ++cut) {
        const std::string broken = program.substr(0, cut) + "\x01" + program.substr(cut);
        EXPECT_EQ(text.find(broken), std::string::npos)
            << GetParam() << " at width " << width << " breaks " << program;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, ManualPage, testing::ValuesIn(manualPages()), documentName);

} // namespace
