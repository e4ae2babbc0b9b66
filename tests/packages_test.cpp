// SPDX-License-Identifier: MIT
// The Debian packages that the project needs are listed once, in .ci/packages, which CI's
// scripts read; README.md's apt-get line installs exactly those that the tests and a reader
// need.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "documents.h"
#include "harness.h"

namespace {

// The packages of .ci/packages that `kinds` need; fails the test for a line whose kind is
// none of those that the file names, which the scripts would leave out.
std::set<std::string> listedPackages(const std::set<std::string> &kinds) {
  std::set<std::string> packages;
  for (const std::string &line : linesOf(sourcePath(".ci/packages"))) {
    std::istringstream words(line);
    std::string package;
    if (!(words >> package) || package.starts_with("#")) {
      continue;
    }
    std::string kindsOfLine;
    words >> kindsOfLine;
    std::istringstream each(kindsOfLine);
    for (std::string kind; std::getline(each, kind, ',');) {
      EXPECT_TRUE(kind == "tests" || kind == "ci" || kind == "reader")
          << ".ci/packages: " << package << " has the kind \"" << kind << "\"";
      if (kinds.contains(kind)) {
        packages.insert(package);
      }
    }
  }
  return packages;
}

TEST(Packages, ReadmeInstallsWhatTheTestsAndAReaderNeed) {
  std::vector<std::set<std::string>> installLines;
  for (const std::string &line : linesOf(sourcePath("README.md"))) {
    std::istringstream words(line);
    std::string first;
    std::string second;
    if (words >> first >> second && first == "apt-get" && second == "install") {
      std::set<std::string> packages;
      bool namesAFile = false;
      for (std::string package; words >> package && package != "#";) {
        namesAFile = namesAFile || package.find('/') != std::string::npos;
        packages.insert(package);
      }
      if (!namesAFile) { // the line that installs a built package file is no list of packages
        installLines.push_back(packages);
      }
    }
  }
  ASSERT_EQ(installLines.size(), 1U) << "README.md has one apt-get install line of packages";
  EXPECT_EQ(installLines[0], listedPackages({"tests", "reader"}));
}

} // namespace
