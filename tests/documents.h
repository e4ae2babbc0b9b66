// SPDX-License-Identifier: MIT
// What the document tests read from README.md, docs/*.md and the manual pages: their code
// blocks, the "$ command" examples in them, and the C programs of docs/examples that they show
// and run.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

// README.md, docs/*.md and the manual pages, as paths below the source directory.
std::vector<std::string> documents();

// A test's name for a document's path: each character but letters and digits becomes _.
std::string documentName(const testing::TestParamInfo<std::string> &info);

// The lines of a file, without their newlines; throws when the file cannot be read.
std::vector<std::string> linesOf(const std::string &path);

// The cells of a Markdown table row, "| a | b |", without the blanks around each.
std::vector<std::string> cellsOf(const std::string &row);

// The lines of a document as a reader sees them: for a manual page, each line with its roff
// escapes undone; a line that the page would show otherwise stays as it is.
std::vector<std::string> shownLines(const std::string &document);

// A fenced block of a Markdown document or an .EX block of a manual page, with its lines as
// shown to the reader.
struct CodeBlock {
  int firstLine = 0; // where its first line stands, counted from 1
  std::vector<std::string> lines;
};

std::vector<CodeBlock> codeBlocks(const std::string &document);

// One "$ command" and the lines shown under it, up to the next command or the block's end.
struct Example {
  int line = 0; // where the command stands, counted from 1
  std::string command;
  std::string output; // each line shown, with its newline
};

// A program of docs/examples, NAME.c or NAME.cpp, which a learner compiles as it stands. Its
// first line is its licence's, and its second a comment that names the file, such as
// "/* readint.c: ... */" or "// readfrom.cpp: ...". A NAME.c is compiled as C17, a NAME.cpp as
// C++20, and a NAME.c whose naming comment says "C++20" as both; one whose naming comment says
// "does not compile" must fail to compile.
struct ExampleProgram {
  std::string file;   // NAME.c or NAME.cpp
  std::string source; // the whole file
  bool asC = false;
  bool asCxx = false;
  bool compiles = true;
};

// The programs of docs/examples, by name.
std::vector<ExampleProgram> examplePrograms();

// Where the examples are, below the source directory.
inline constexpr const char *examplesFolder = "docs/examples";

// A program that a document shows: a code block whose first line names its file, a copy of that
// file of docs/examples without its licence line. A header that the programs include, NAME.h,
// is shown in the same way.
struct ShownProgram {
  std::string file; // NAME.c, NAME.cpp or NAME.h
  int line = 0;     // where its block begins
  std::string source;
};

// The programs and headers shown in a document.
std::vector<ShownProgram> programsOf(const std::string &document);

// A block of "$ command" examples that run or build programs of docs/examples, each named in a
// command as ./NAME (./NAME-suffix too) or as the file NAME.c or NAME.cpp. They run in a folder
// that holds those files and, for each that compiles, its executable ./NAME.
struct ExampleRuns {
  int line = 0;                      // where the block begins
  std::vector<std::string> programs; // the files that its commands name
  std::vector<Example> runs;
};

std::vector<ExampleRuns> exampleRunsOf(const std::string &document);

// The examples that run the nine built programs: those of every block but the blocks of
// example programs and of their runs. Throws, naming the line, for an example that no test
// would run.
std::vector<Example> examplesOf(const std::string &document);

// Whether a code block looks like C or C++ source, so that it must be a program that a test
// compiles.
bool looksLikeSource(const CodeBlock &block);
