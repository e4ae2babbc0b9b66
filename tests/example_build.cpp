// SPDX-License-Identifier: MIT
// Building the programs of docs/examples as a learner does.
#include "example_build.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

#include "project.h"

#ifndef CONVERSIONS_CXX_COMPILER
#error "the build names its C++ compiler in CONVERSIONS_CXX_COMPILER"
#endif

namespace {

// The first executable `name` in the directories of the test's own PATH, or in /usr/bin when
// PATH is unset; empty when there is none.
std::string onPath(const std::string &name) {
  const char *path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "/usr/bin";
  while (true) {
    const std::size_t colon = directories.find(':');
    const std::string directory(directories.substr(0, colon));
    std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) {
      return "";
    }
    directories.remove_prefix(colon + 1);
  }
}

} // namespace

ExampleCompilers exampleCompilers() {
  ExampleCompilers compilers{onPath("cc"), CONVERSIONS_CXX_COMPILER, ""};
  if (compilers.c.empty()) {
    compilers.missing = "no C compiler: cc is on no directory of PATH";
  } else if (access(compilers.cxx.c_str(), X_OK) != 0) {
    compilers.missing = "the build's C++ compiler " + compilers.cxx + " cannot be run";
  }
  return compilers;
}

const ExampleProgram &exampleProgram(const std::vector<ExampleProgram> &programs,
                                     const std::string &file) {
  const auto found =
      std::find_if(programs.begin(), programs.end(),
                   [&](const ExampleProgram &program) { return program.file == file; });
  if (found == programs.end()) {
    throw std::runtime_error(file + " is no program of " + examplesFolder);
  }
  return *found;
}

std::vector<std::string> includedHeaders(const ExampleProgram &program) {
  std::vector<std::string> headers;
  std::istringstream lines(program.source);
  const std::string include = "#include \"";
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(include)) {
      const std::size_t end = line.find('"', include.size());
      headers.push_back(line.substr(include.size(), end - include.size()));
    }
  }
  return headers;
}

void placeExample(const std::string &folder, const ExampleProgram &program) {
  std::ofstream(std::filesystem::path(folder) / program.file) << program.source;
  for (const std::string &header : includedHeaders(program)) {
    const std::string text = fileText(sourcePath(std::string(examplesFolder) + "/" + header));
    if (text.empty()) {
      throw std::runtime_error(program.file + " includes " + header + ", which is no file of " +
                               examplesFolder);
    }
    std::ofstream(std::filesystem::path(folder) / header) << text;
  }
}

Outcome buildExample(const ExampleCompilers &compilers, const std::string &folder,
                     const ExampleProgram &program, bool asCxx) {
  const std::string &file = program.file;
  const bool cxx = file.ends_with(".cpp") || (asCxx && program.asCxx);
  std::vector<std::string> args = {cxx ? "-std=c++20" : "-std=c17", "-Wall", "-Wextra", "-Werror"};
  if (cxx && file.ends_with(".c")) {
    args.insert(args.end(), {"-x", "c++"});
  }
  args.insert(args.end(),
              {folder + "/" + file, "-o", folder + "/" + file.substr(0, file.rfind('.'))});
  return run({.program = cxx ? compilers.cxx : compilers.c, .args = args, .timeoutSeconds = 120});
}
