// SPDX-License-Identifier: MIT
// Reads the documents as the tests need them: code blocks, examples and shown programs.
#include "documents.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "harness.h"

namespace {

bool isManualPage(const std::string &document) {
  return !document.ends_with(".md");
}

// The text that a line of a manual page shows: its roff escapes undone. `strict` throws on an
// escape that is not in the list, where a wrong guess would change an example; otherwise such
// an escape shows as one '?'.
std::string shownText(const std::string &line, const std::string &where, bool strict) {
  static const std::pair<std::string, std::string> escapes[] = {
      {"\\-", "-"},    {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\e", "\\"},
      {"\\&", ""},     {"\\ ", " "},   {"\\fB", ""},    {"\\fI", ""},
      {"\\fR", ""},    {"\\fP", ""},   {"\\(ha", "^"},  {"\\(lq", "\""},
      {"\\(rq", "\""}, {"\\(ti", "~"}, {"\\(em", "-"},  {"\\(en", "-"},
  };
  std::string text;
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] != '\\') {
      text += line[at++];
      continue;
    }
    const auto *escape = std::find_if(std::begin(escapes), std::end(escapes), [&](const auto &e) {
      return line.compare(at, e.first.size(), e.first) == 0;
    });
    if (escape != std::end(escapes)) {
      text += escape->second;
      at += escape->first.size();
    } else if (strict) {
      throw std::runtime_error(
          where + ": an escape that the example test does not know: " + line.substr(at, 4));
    } else {
      text += '?';
      at += line.compare(at, 2, "\\(") == 0 ? std::size_t{4} : std::size_t{2};
    }
  }
  return text;
}

// Collects the examples of one code block, whose first line is `block.firstLine`.
std::vector<Example> examplesIn(const CodeBlock &block, const std::string &document) {
  std::vector<Example> examples;
  const bool hasCommand =
      std::any_of(block.lines.begin(), block.lines.end(),
                  [](const std::string &line) { return line.starts_with("$ "); });
  for (std::size_t at = 0; at < block.lines.size(); ++at) {
    const std::string &line = block.lines[at];
    const int number = block.firstLine + static_cast<int>(at);
    if (line.starts_with("$ ")) {
      examples.push_back({number, line.substr(2), ""});
    } else if (!examples.empty()) {
      examples.back().output += line + "\n";
    } else if (hasCommand) {
      throw std::runtime_error(document + ":" + std::to_string(number) +
                               ": a line of output before the first command of its block");
    }
  }
  return examples;
}

// The file that a block's first line names, as in "/* readint.c: ... */", "// name.cpp" or
// "/* readline.h: ... */", with the rest of that comment; an empty name when the block is no
// such program or header.
std::pair<std::string, std::string> namedFile(const CodeBlock &block) {
  if (block.lines.empty()) {
    return {};
  }
  const std::string &first = block.lines.front();
  if (!first.starts_with("/* ") && !first.starts_with("// ")) {
    return {};
  }
  const std::size_t start = 3;
  const std::size_t end = first.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_.", start);
  const std::string name = first.substr(start, end == std::string::npos ? end : end - start);
  if (!name.ends_with(".c") && !name.ends_with(".cpp") && !name.ends_with(".h")) {
    return {};
  }
  return {name, end == std::string::npos ? "" : first.substr(end)};
}

// Whether a command names the example program `file`: as ./NAME, alone or with a suffix after a
// hyphen (./digits-ub), or as the file itself.
bool namesProgram(const std::string &command, // NOLINT(bugprone-easily-swappable-parameters)
                  const std::string &file) {
  const auto partOfAName = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
  };
  const std::array<std::string, 2> words = {"./" + file.substr(0, file.rfind('.')), file};
  return std::any_of(words.begin(), words.end(), [&](const std::string &word) {
    for (std::size_t at = command.find(word); at != std::string::npos;
         at = command.find(word, at + 1)) {
      const std::size_t end = at + word.size();
      const bool startsAWord = at == 0 || command[at - 1] == ' ' || command[at - 1] == '(';
      if (startsAWord && (end == command.size() || !partOfAName(command[end]))) {
        return true;
      }
    }
    return false;
  });
}

} // namespace

std::string documentName(const testing::TestParamInfo<std::string> &info) {
  std::string name = info.param;
  const auto outsideAName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; };
  std::replace_if(name.begin(), name.end(), outsideAName, '_');
  return name;
}

std::vector<std::string> documents() {
  std::vector<std::string> paths = {"README.md"};
  for (const auto &[folder, kinds] : {std::pair{"docs", std::vector<std::string>{".md"}},
                                      std::pair{"man", std::vector<std::string>{".1", ".7"}}}) {
    if (!std::filesystem::exists(sourcePath(folder))) {
      continue;
    }
    for (const auto &entry : std::filesystem::directory_iterator(sourcePath(folder))) {
      const std::string name = entry.path().filename().string();
      if (std::any_of(kinds.begin(), kinds.end(),
                      [&](const std::string &kind) { return name.ends_with(kind); })) {
        paths.push_back(std::string(folder) + "/" + name);
      }
    }
  }
  std::sort(paths.begin() + 1, paths.end());
  return paths;
}

std::vector<std::string> cellsOf(const std::string &row) {
  std::vector<std::string> cells;
  std::istringstream text(row.substr(1));
  for (std::string cell; std::getline(text, cell, '|');) {
    const std::size_t first = cell.find_first_not_of(' ');
    const std::size_t last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return cells;
}

std::vector<std::string> linesOf(const std::string &path) {
  std::ifstream file(path);
  if (!file) {
    throw std::runtime_error("cannot read " + path);
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> shownLines(const std::string &document) {
  std::vector<std::string> lines = linesOf(sourcePath(document));
  if (isManualPage(document)) {
    for (std::size_t at = 0; at < lines.size(); ++at) {
      lines[at] = shownText(lines[at], document + ":" + std::to_string(at + 1), false);
    }
  }
  return lines;
}

std::vector<CodeBlock> codeBlocks(const std::string &document) {
  const std::vector<std::string> lines = linesOf(sourcePath(document));
  std::vector<CodeBlock> blocks;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const int number = static_cast<int>(at) + 1;
    const std::string where = document + ":" + std::to_string(number);
    if (isManualPage(document)) {
      if (lines[at] != ".EX") {
        continue;
      }
      CodeBlock block{number + 1, {}};
      for (++at; at < lines.size() && lines[at] != ".EE"; ++at) {
        const std::string inside = document + ":" + std::to_string(at + 1);
        if (lines[at].starts_with(".")) {
          throw std::runtime_error(inside + ": a request inside an example");
        }
        block.lines.push_back(shownText(lines[at], inside, true));
      }
      blocks.push_back(block);
    } else if (lines[at].starts_with("```")) {
      CodeBlock block{number + 1, {}};
      for (++at; at < lines.size() && !lines[at].starts_with("```"); ++at) {
        block.lines.push_back(lines[at]);
      }
      blocks.push_back(block);
    } else if (const std::size_t indent = lines[at].find_first_not_of(' ');
               indent != std::string::npos && indent >= 4 && lines[at].find("$ ") == indent) {
      throw std::runtime_error(where + ": an example outside a fenced block, which no test runs");
    }
  }
  return blocks;
}

std::vector<ExampleProgram> examplePrograms() {
  std::vector<ExampleProgram> programs;
  const std::string folder = sourcePath(examplesFolder);
  if (!std::filesystem::exists(folder)) {
    return programs;
  }
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".c") && !name.ends_with(".cpp")) {
      continue;
    }
    ExampleProgram program;
    program.file = name;
    const std::vector<std::string> lines = linesOf(entry.path().string());
    for (const std::string &line : lines) {
      program.source += line + "\n";
    }
    const std::string naming = lines.size() > 1 ? lines[1] : "";
    program.asC = name.ends_with(".c");
    program.asCxx = name.ends_with(".cpp") || naming.find("C++20") != std::string::npos;
    program.compiles = naming.find("does not compile") == std::string::npos;
    programs.push_back(program);
  }
  std::sort(programs.begin(), programs.end(),
            [](const auto &one, const auto &other) { return one.file < other.file; });
  return programs;
}

std::vector<ShownProgram> programsOf(const std::string &document) {
  std::vector<ShownProgram> programs;
  for (const CodeBlock &block : codeBlocks(document)) {
    const std::string file = namedFile(block).first;
    if (file.empty()) {
      continue;
    }
    ShownProgram program{file, block.firstLine, ""};
    for (const std::string &line : block.lines) {
      program.source += line + "\n";
    }
    programs.push_back(program);
  }
  return programs;
}

std::vector<ExampleRuns> exampleRunsOf(const std::string &document) {
  const std::vector<ExampleProgram> programs = examplePrograms();
  std::vector<ExampleRuns> found;
  for (const CodeBlock &block : codeBlocks(document)) {
    ExampleRuns runs{block.firstLine, {}, examplesIn(block, document)};
    for (const ExampleProgram &program : programs) {
      if (std::any_of(runs.runs.begin(), runs.runs.end(), [&](const Example &run) {
            return namesProgram(run.command, program.file);
          })) {
        runs.programs.push_back(program.file);
      }
    }
    if (!runs.programs.empty()) {
      found.push_back(runs);
    }
  }
  return found;
}

std::vector<Example> examplesOf(const std::string &document) {
  const std::vector<ExampleRuns> programRuns = exampleRunsOf(document);
  std::vector<Example> examples;
  for (const CodeBlock &block : codeBlocks(document)) {
    if (!namedFile(block).first.empty() ||
        std::any_of(programRuns.begin(), programRuns.end(),
                    [&](const ExampleRuns &runs) { return runs.line == block.firstLine; })) {
      continue; // a program, or its runs, which the program test runs
    }
    const std::vector<Example> found = examplesIn(block, document);
    examples.insert(examples.end(), found.begin(), found.end());
  }
  return examples;
}

bool looksLikeSource(const CodeBlock &block) {
  return std::any_of(block.lines.begin(), block.lines.end(), [](const std::string &line) {
    return line.starts_with("#include") || line.find("main(") != std::string::npos;
  });
}
