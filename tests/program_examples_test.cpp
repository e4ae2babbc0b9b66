// The C and C++ programs of docs/examples compile as their first comments say, with warnings as
// errors, and write what the documents' runs of them show; a counter-example that must not
// compile does not. A page that shows one shows the file as it stands.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "documents.h"
#include "example_build.h"
#include "harness.h"

namespace {

class DocumentPrograms : public testing::TestWithParam<std::string> {};

// A shown program is the file of docs/examples that it names, without its licence line, so that
// the page and the file cannot drift apart.
TEST_P(DocumentPrograms, ShowTheirFilesAsTheyStand) {
  const std::string &document = GetParam();
  const std::vector<ShownProgram> programs = programsOf(document);
  for (const CodeBlock &block : codeBlocks(document)) {
    const bool shown = std::any_of(programs.begin(), programs.end(), [&](const auto &program) {
      return program.line == block.firstLine;
    });
    EXPECT_TRUE(shown || !looksLikeSource(block))
        << document << ":" << block.firstLine
        << ": C or C++ source that no test compiles; its first line names its file of "
        << examplesFolder << ", as in /* name.c: ... */";
  }
  for (const ShownProgram &program : programs) {
    const std::string where = document + ":" + std::to_string(program.line) + ": " + program.file;
    const std::string text = fileText(sourcePath(std::string(examplesFolder) + "/" + program.file));
    ASSERT_FALSE(text.empty()) << where << " is no file of " << examplesFolder;
    const std::size_t licence = text.find('\n') + 1;
    EXPECT_EQ(program.source, text.substr(licence))
        << where << " differs from " << examplesFolder << "/" << program.file;
  }
}

// Each block of runs is run in a folder that holds the programs that it names, built as their
// first comments say; a program of both languages is built and run as each.
TEST_P(DocumentPrograms, WriteWhatTheirRunsShow) {
  const std::string &document = GetParam();
  const std::vector<ExampleRuns> blocks = exampleRunsOf(document);
  if (blocks.empty()) {
    return;
  }
  const ExampleCompilers compilers = exampleCompilers();
  if (!compilers.missing.empty()) {
    GTEST_SKIP() << compilers.missing << ", so the programs that " << document
                 << " runs were not compiled";
  }
  const std::vector<ExampleProgram> programs = examplePrograms();
  for (const ExampleRuns &block : blocks) {
    bool bothLanguages = false;
    for (const std::string &file : block.programs) {
      const ExampleProgram &program = exampleProgram(programs, file);
      bothLanguages = bothLanguages || (program.asC && program.asCxx);
    }
    for (const bool asCxx : bothLanguages ? std::vector{false, true} : std::vector{false}) {
      const TemporaryFolder folder;
      bool built = true;
      for (const std::string &file : block.programs) {
        const ExampleProgram &program = exampleProgram(programs, file);
        const std::string where = document + ":" + std::to_string(block.line) + ": " +
                                  program.file + (asCxx && program.asCxx ? " as C++20" : "");
        placeExample(folder.path(), program);
        const Outcome outcome = buildExample(compilers, folder.path(), program, asCxx);
        if (program.compiles) {
          const testing::AssertionResult clean = endedWith(outcome, "");
          EXPECT_TRUE(clean) << where << " does not compile cleanly";
          built = built && clean;
        } else {
          EXPECT_TRUE(outcome.exited() && outcome.exitCode() != 0 && !outcome.err.empty())
              << where << " compiles, though it says it does not: " << outcome.describe();
        }
      }
      if (!built) {
        continue; // no executable for its runs
      }
      for (const Example &example : block.runs) {
        const std::string output = terminalOutput(folder.path(), example.command, 60);
        EXPECT_EQ(output, example.output)
            << document << ":" << example.line << ": $ " << example.command
            << (asCxx ? " (built as C++20)" : "") << "\nshown: " << visible(example.output)
            << "\nwrote: " << visible(output);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentPrograms, testing::ValuesIn(documents()), documentName);

// Every program of docs/examples carries its licence line and a naming comment, is shown or
// linked by a document, and is run by one.
TEST(ExamplePrograms, AreShownOrLinkedAndRun) {
  const std::vector<ExampleProgram> programs = examplePrograms();
  ASSERT_FALSE(programs.empty()) << examplesFolder << " holds no program";
  std::string pages;
  std::vector<std::string> shown;
  std::vector<std::string> runs;
  for (const std::string &document : documents()) {
    for (const std::string &line : linesOf(sourcePath(document))) {
      pages += line + "\n";
    }
    for (const ShownProgram &program : programsOf(document)) {
      shown.push_back(program.file); // cppcheck-suppress useStlAlgorithm
    }
    for (const ExampleRuns &block : exampleRunsOf(document)) {
      runs.insert(runs.end(), block.programs.begin(), block.programs.end());
    }
  }
  for (const ExampleProgram &program : programs) {
    const std::string licence = program.file.ends_with(".c")
                                    ? "/* SPDX-License-Identifier: MIT */\n"
                                    : "// SPDX-License-Identifier: MIT\n";
    EXPECT_TRUE(program.source.starts_with(licence))
        << program.file << " does not begin with " << licence;
    const std::string naming = program.source.substr(licence.size(), program.file.size() + 3);
    EXPECT_EQ(naming.substr(3), program.file) << program.file << ": its second line names it";
    const bool linked = pages.find("examples/" + program.file) != std::string::npos;
    EXPECT_TRUE(linked || std::find(shown.begin(), shown.end(), program.file) != shown.end())
        << program.file << " is neither shown nor linked by a document";
    EXPECT_NE(std::find(runs.begin(), runs.end(), program.file), runs.end())
        << program.file << " is run or built by no document's example";
  }
}

// Every header of docs/examples carries its licence line and a naming comment, is shown by a
// document, and is included by a program, which the tests build with the header beside it.
TEST(ExamplePrograms, IncludeHeadersThatAreShown) {
  std::vector<std::string> shown;
  for (const std::string &document : documents()) {
    for (const ShownProgram &program : programsOf(document)) {
      shown.push_back(program.file); // cppcheck-suppress useStlAlgorithm
    }
  }
  std::vector<std::string> included;
  for (const ExampleProgram &program : examplePrograms()) {
    const std::vector<std::string> headers = includedHeaders(program);
    included.insert(included.end(), headers.begin(), headers.end());
  }
  for (const auto &entry : std::filesystem::directory_iterator(sourcePath(examplesFolder))) {
    const std::string header = entry.path().filename().string();
    if (!header.ends_with(".h")) {
      continue;
    }
    const std::string text = fileText(entry.path().string());
    std::string opening = "/* SPDX-License-Identifier: MIT */\n/* ";
    opening.append(header).append(": ");
    EXPECT_TRUE(text.starts_with(opening))
        << header << " does not begin with its licence line and a line that names it";
    EXPECT_NE(std::find(shown.begin(), shown.end(), header), shown.end())
        << header << " is shown by no document";
    EXPECT_NE(std::find(included.begin(), included.end(), header), included.end())
        << header << " is included by no program";
  }
}

// The overview shows, for each conversion that the programs leave unchecked, a program that
// checks it: a line read whole with readLine, then converted with an end pointer and errno.
TEST(DocumentPrograms, TheOverviewChecksEachConversion) {
  const std::vector<ShownProgram> programs = programsOf("man/conversions.7");
  for (const std::string call : {"readLine(", "strtol(", "strtoul(", "strtof("}) {
    EXPECT_TRUE(std::any_of(programs.begin(), programs.end(),
                            [&](const ShownProgram &program) {
                              return program.source.find(call) != std::string::npos;
                            }))
        << "conversions(7) shows no program that calls " << call << ")";
  }
}

} // namespace
