// SPDX-License-Identifier: MIT
// The project's own helpers for the tests.
#include "project.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "program_paths.h"

std::string fileText(const std::string &path) {
  std::string text;
  if (std::FILE *file = std::fopen(path.c_str(), "re")) {
    char buffer[4096];
    for (std::size_t count = 0; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
      text.append(buffer, count);
    }
    std::fclose(file);
  }
  return text;
}

std::string interpreterOf(const std::string &executable) {
  std::FILE *file = std::fopen(executable.c_str(), "rbe");
  if (file == nullptr) {
    return "";
  }
  std::string interpreter;
  Elf64_Ehdr header{};
  if (std::fread(&header, sizeof header, 1, file) == 1 && header.e_ident[EI_CLASS] == ELFCLASS64) {
    for (Elf64_Half index = 0; index < header.e_phnum; ++index) {
      Elf64_Phdr segment{};
      const auto at = static_cast<long>(header.e_phoff + index * sizeof segment);
      if (std::fseek(file, at, SEEK_SET) != 0 ||
          std::fread(&segment, sizeof segment, 1, file) != 1) {
        break;
      }
      if (segment.p_type == PT_INTERP && segment.p_filesz > 1) {
        interpreter.resize(segment.p_filesz - 1); // without its null character
        if (std::fseek(file, static_cast<long>(segment.p_offset), SEEK_SET) != 0 ||
            std::fread(interpreter.data(), 1, interpreter.size(), file) != interpreter.size()) {
          interpreter.clear();
        }
        break;
      }
    }
  }
  std::fclose(file);
  return interpreter;
}

std::string programPath(const std::string &name) {
  const auto *entry = std::find_if(std::begin(programPaths), std::end(programPaths),
                                   [&](const ProgramPath &path) { return name == path.name; });
  if (entry == std::end(programPaths)) {
    throw std::invalid_argument("no program named " + name);
  }
  return entry->path;
}

std::vector<std::string> programNames() {
  std::vector<std::string> names(std::size(programPaths));
  std::transform(std::begin(programPaths), std::end(programPaths), names.begin(),
                 [](const ProgramPath &program) { return program.name; });
  return names;
}

std::string sourcePath(const std::string &relative) {
  return std::string(sourceDirectory) + "/" + relative;
}

std::string visible(const std::string &text) {
  std::string shown = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '"' || c == '\\') {
      shown += '\\';
      shown += c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      std::array<char, 8> code{};
      std::snprintf(code.data(), code.size(), "\\x%02x", byte);
      shown += code.data();
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

std::string makeTemporaryFolder() {
  const char *setting = std::getenv("TMPDIR");
  const bool set = setting != nullptr && *setting != '\0';
  std::error_code error;
  std::string folder = std::filesystem::absolute(set ? setting : "/tmp", error).string();
  folder += "/conversions-XXXXXX";
  if (error || mkdtemp(folder.data()) == nullptr) {
    const std::string reason = error ? error.message() : std::strerror(errno);
    if (set) {
      throw std::runtime_error("TMPDIR is \"" + std::string(setting) +
                               "\", where no temporary folder can be made: " + reason);
    }
    throw std::runtime_error("no temporary folder can be made in /tmp (TMPDIR is unset): " +
                             reason);
  }
  return folder;
}

Outcome runWithInput(const std::string &name, // NOLINT(bugprone-easily-swappable-parameters)
                     const std::string &input) {
  Invocation invocation;
  invocation.program = programPath(name);
  invocation.input = input;
  return run(invocation);
}

testing::AssertionResult endedWith(const Outcome &outcome, const std::string &expectedOut,
                                   int expectedStatus) {
  if (outcome.exited() && outcome.exitCode() == expectedStatus && outcome.out == expectedOut &&
      outcome.err.empty()) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "wanted exit status " << expectedStatus << ", stdout " << visible(expectedOut)
         << " and empty stderr\ngot " << outcome.describe();
}

void walkReferenceListing(std::int64_t lowerEnd, std::int64_t upperEnd,
                          const std::function<void(std::string_view)> &take) {
  if (lowerEnd > upperEnd) {
    return;
  }
  std::string piece;
  for (std::int64_t current = lowerEnd; current <= upperEnd; ++current) {
    if (current % 7 == 0) {
      char number[24];
      char *end = std::to_chars(number, number + sizeof number, current).ptr;
      *end++ = ' ';
      piece.append(number, static_cast<std::size_t>(end - number));
      if (piece.size() >= 1 << 16) {
        take(piece);
        piece.clear();
      }
    }
  }
  take(piece + '\n');
}

std::string referenceListing(std::int64_t lowerEnd, std::int64_t upperEnd) {
  std::string listing;
  walkReferenceListing(lowerEnd, upperEnd, [&](std::string_view piece) { listing += piece; });
  return listing;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string
terminalOutput(const std::string &folder, // NOLINT(bugprone-easily-swappable-parameters)
               const std::string &command, int timeoutSeconds) {
  const std::string programs = std::filesystem::path(programPath("rangelist")).parent_path();
  const std::string script = "cd \"$1\" && PATH=\"$2:$PATH\" && exec 2>&1\n" + command;
  const Outcome outcome = run({.program = "/bin/bash",
                               .args = {"-c", script, "example", folder, programs},
                               .timeoutSeconds = timeoutSeconds});
  return outcome.timedOut ? "(timed out)\n" + outcome.out : outcome.out;
}

namespace {

// The field after the fixed text of each line: the five values that locview reports; none if
// the lines are not locview's.
std::vector<std::string> locviewFields(const std::string &output) {
  static const std::string starts[] = {"Address of a is ", "Address of y is ", "Adress of x is ",
                                       "Adress the x pointer points to is ",
                                       "Adress of whatever *x is is "};
  std::vector<std::string> fields;
  std::istringstream lines(output);
  std::string line;
  for (const std::string &start : starts) {
    if (!std::getline(lines, line) || !line.starts_with(start) || line.size() == start.size() ||
        line.find_first_not_of("0123456789abcdef", start.size()) != std::string::npos) {
      return {};
    }
    fields.push_back(line.substr(start.size()));
  }
  return std::getline(lines, line) ? std::vector<std::string>{} : fields;
}

} // namespace

// The fields are a, y, x, where x points and what it points at. The pointer holds the address of
// a; the copy y is an object of its own; the parameter x is stored apart from a; what it points at
// is aaaa.
testing::AssertionResult keepsLocviewsRelations(const std::string &output) {
  const std::vector<std::string> fields = locviewFields(output);
  std::string broken;
  if (fields.size() != 5 || !output.ends_with("\n")) {
    broken = "not the five lines of locview";
  } else if (std::any_of(fields.begin(), fields.end(), [](const std::string &field) {
               return field.size() > 8 || (field.size() > 1 && field[0] == '0');
             })) {
    broken = "an address field of more than eight digits or with a leading zero";
  } else if (fields[3] != fields[0]) {
    broken = "the fourth field is not the first: the pointer must hold the address of a";
  } else if (fields[1] == fields[0]) {
    broken = "the second field equals the first: the copy y must be an object of its own";
  } else if (fields[2] == fields[0]) { // and so the fourth
    broken = "the third field equals the first and the fourth: the parameter x must be stored "
             "apart from a";
  } else if (fields[4] != "aaaa") {
    broken = "the fifth field is not aaaa";
  }
  if (broken.empty()) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << broken << ": " << visible(output);
}
