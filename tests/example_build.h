// SPDX-License-Identifier: MIT
// Building the programs of docs/examples as a learner does: with cc as C17, or with the build's
// own C++ compiler as C++20, warnings as errors.
#pragma once

#include <string>
#include <vector>

#include "documents.h"
#include "process.h"

struct ExampleCompilers {
  std::string c;       // cc, from the test's PATH
  std::string cxx;     // the build's C++ compiler
  std::string missing; // why one of them cannot be run; empty when both can
};

ExampleCompilers exampleCompilers();

// The program of `programs` whose file is `file`; throws when there is none.
const ExampleProgram &exampleProgram(const std::vector<ExampleProgram> &programs,
                                     const std::string &file);

// The headers of docs/examples that `program` includes, as #include "NAME.h".
std::vector<std::string> includedHeaders(const ExampleProgram &program);

// Writes `program` into `folder` with the headers that it includes beside it, as a learner keeps
// them; throws when such a header is no file of docs/examples.
void placeExample(const std::string &folder, const ExampleProgram &program);

// Compiles `program`, a file in `folder`, into the executable ./NAME there: a NAME.cpp as C++20,
// a NAME.c as C17, or as C++20 when `asCxx` and the program is C++20 too.
Outcome buildExample(const ExampleCompilers &compilers, const std::string &folder,
                     const ExampleProgram &program, bool asCxx);
