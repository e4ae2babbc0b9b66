// SPDX-License-Identifier: MIT
// The runs of each program's table of cases, row by row, for a test that starts something else
// on the same runs, such as the program's C listing. Each function stands below its table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

struct TableRun {
  std::string name;
  std::vector<std::string> args;
  std::optional<std::string> input; // standard input; nullopt closes it
};

// The runs of a table whose rows give a name and standard input, without arguments.
template <class Row, std::size_t rows> std::vector<TableRun> inputsOf(const Row (&table)[rows]) {
  const auto runOf = [](const Row &row) { return TableRun{row.name, {}, row.input}; };
  std::vector<TableRun> runs;
  std::transform(std::begin(table), std::end(table), std::back_inserter(runs), runOf);
  return runs;
}

std::vector<TableRun> rangelistRuns(); // rangelist_test.cpp
std::vector<TableRun> bitrowRuns();    // bitrow_test.cpp
std::vector<TableRun> mixechoRuns();   // mixecho_test.cpp
std::vector<TableRun> radixechoRuns(); // radixecho_test.cpp
std::vector<TableRun> locviewRuns();   // locview_test.cpp
std::vector<TableRun> exitargRuns();   // exitarg_test.cpp
// fixed_values_test.cpp: the runs of wrapshow, redefinition or truthnorm.
std::vector<TableRun> fixedValueRuns(const std::string &program);
