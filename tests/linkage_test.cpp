// SPDX-License-Identifier: MIT
// Each program needs the C library alone at run time and is hardened as distributions build.
#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace {

std::string programName(const testing::TestParamInfo<std::string> &info) {
  return info.param;
}

// The options come as plain texts: GCC 16, optimizing with Debian's flags, takes the freeing of
// a temporary std::vector<std::string> made from a braced list for a free of a pointer past its
// start (-Wfree-nonheap-object). The code is right and the warning wrong; this form avoids it.
std::string readelf(std::initializer_list<const char *> options, const std::string &program) {
  std::vector<std::string> args(options.begin(), options.end());
  args.insert(args.begin(), "-W");
  args.push_back(programPath(program));
  const Outcome outcome = run({.program = "/usr/bin/readelf", .args = args});
  EXPECT_EQ(outcome.exitCode(), 0) << outcome.describe();
  return outcome.out;
}

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

class Linkage : public testing::TestWithParam<std::string> {};

// The file name of the dynamic loader that the program's PT_INTERP header names, such as
// ld-linux-x86-64.so.2; empty when it names none.
std::string loaderName(const std::string &program) {
  const std::string path = interpreterOf(programPath(program));
  return path.substr(path.rfind('/') + 1);
}

// The C library alone; on arm64 the loader too, which defines the stack protector's guard
// (__stack_chk_guard) that the program reads, and which is no further dependency.
TEST_P(Linkage, NeedsOnlyLibc) {
  const std::string dynamic = readelf({"-d"}, GetParam());
  const std::string loader = loaderName(GetParam());
  ASSERT_FALSE(loader.empty()) << "no PT_INTERP header: " << readelf({"-l"}, GetParam());
  std::string needed;
  for (std::size_t at = dynamic.find("(NEEDED)"); at != std::string::npos;
       at = dynamic.find("(NEEDED)", at + 1)) {
    const std::size_t open = dynamic.find('[', at);
    const std::string name = dynamic.substr(open + 1, dynamic.find(']', open) - open - 1);
    if (name != loader) {
      needed += name + " ";
    }
  }
  EXPECT_EQ(needed, "libc.so.6 ") << dynamic;
}

INSTANTIATE_TEST_SUITE_P(Programs, Linkage, testing::ValuesIn(programNames()), programName);

// Each program of the build is hardened. What there is to check differs: every program but
// these writes formatted output, which fortified glibc checks...
const std::set<std::string> withoutFormattedOutput = {"exitarg"};
// ...and has a local text buffer or a local whose address is passed on, which the stack
// protector guards.
const std::set<std::string> withoutGuardedLocals = {"exitarg", "wrapshow", "redefinition",
                                                    "truthnorm"};

class Hardening : public testing::TestWithParam<std::string> {};

TEST_P(Hardening, IsAPieWithFullRelro) {
  const std::string headers = readelf({"-h", "-l", "-d"}, GetParam());
  EXPECT_TRUE(contains(headers, "Type:                              DYN")) << headers;
  EXPECT_TRUE(contains(headers, "GNU_RELRO")) << headers;
  EXPECT_TRUE(contains(headers, "(BIND_NOW)") || contains(headers, "(FLAGS)              BIND_NOW"))
      << headers;
  EXPECT_TRUE(contains(headers, "Flags: NOW PIE")) << headers;
}

// The imported symbols, one name a line.
std::string importedSymbols(const std::string &program) {
  const std::string table = readelf({"--dyn-syms"}, program);
  std::string names;
  for (std::size_t lineStart = 0; lineStart < table.size();) {
    std::size_t lineEnd = table.find('\n', lineStart);
    if (lineEnd == std::string::npos) {
      lineEnd = table.size();
    }
    const std::string line = table.substr(lineStart, lineEnd - lineStart);
    // "UND name@VERSION (n)": the name follows the section index.
    if (const std::size_t at = line.find(" UND "); at != std::string::npos) {
      const std::string name = line.substr(at + 5);
      names += name.substr(0, name.find_first_of("@ ")) + "\n";
    }
    lineStart = lineEnd + 1;
  }
  return names;
}

// glibc fortifies printf through GCC's __builtin_va_arg_pack, which calls __printf_chk, and from
// glibc 2.40 on also for Clang, which lacks it, through __vprintf_chk. The tests are compiled
// with the programs' compiler and headers, so the same macros tell what the toolchain can do.
#if defined(__va_arg_pack)
constexpr bool toolchainFortifiesPrintf = true;
#elif defined(__fortify_use_clang)
constexpr bool toolchainFortifiesPrintf = __fortify_use_clang != 0;
#else
constexpr bool toolchainFortifiesPrintf = false;
#endif

// glibc fortifies only optimized code; the build fortifies wherever it optimizes. This test is
// compiled with the programs' build type and flags, so it optimizes where they do. Built beside
// installed programs (CONVERSIONS_PROGRAM_DIR), it takes them for an optimized build's.
#if defined(__OPTIMIZE__)
constexpr bool buildOptimizes = true;
#else
constexpr bool buildOptimizes = false;
#endif

TEST_P(Hardening, CallsFortifiedFormattedOutput) {
  if (!buildOptimizes) {
    GTEST_SKIP() << "this build does not optimize, as with DEB_BUILD_OPTIONS=noopt or a build "
                    "type Debug, or None without -O in CXXFLAGS; glibc fortifies only optimized "
                    "code";
  }
  if (!toolchainFortifiesPrintf) {
    GTEST_SKIP() << "this compiler and C library have no fortified printf for C++: glibc "
                    "fortifies printf for GCC, and for Clang from glibc 2.40 on";
  }
  const std::string symbols = importedSymbols(GetParam());
  if (!withoutFormattedOutput.contains(GetParam())) {
    EXPECT_TRUE(contains(symbols, "\n__printf_chk\n") || contains(symbols, "\n__vprintf_chk\n"))
        << symbols;
  }
  for (const char *unchecked : {"\nprintf\n", "\nfprintf\n", "\nvprintf\n", "\nvfprintf\n"}) {
    EXPECT_FALSE(contains(symbols, unchecked)) << symbols;
  }
}

TEST_P(Hardening, GuardsLocalBuffersWithTheStackProtector) {
  if (!withoutGuardedLocals.contains(GetParam())) {
    const std::string symbols = importedSymbols(GetParam());
    EXPECT_TRUE(contains(symbols, "\n__stack_chk_fail\n")) << symbols;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Hardening, testing::ValuesIn(programNames()), programName);

TEST(Linkage, RedefinitionKeepsItsGlobalAHoldingOne) {
  const std::string program = programPath("redefinition");
  if (!contains(readelf({"-S"}, "redefinition"), " .symtab ")) {
    GTEST_SKIP() << program
                 << " is stripped, as packages install programs: no symbol table "
                    "names the global a";
  }
  const Outcome symbols = run({.program = "/usr/bin/nm", .args = {program}});
  const std::size_t at = symbols.out.find(" D a\n");
  ASSERT_NE(at, std::string::npos) << "no initialized global a: " << symbols.describe();
  const std::size_t lineStart = symbols.out.rfind('\n', at) + 1; // 0 on the first line
  const unsigned long long address =
      std::stoull(symbols.out.substr(lineStart, at - lineStart), nullptr, 16);
  const Outcome contents =
      run({.program = "/usr/bin/objdump",
           .args = {"-s", "-j", ".data", "--start-address=" + std::to_string(address),
                    "--stop-address=" + std::to_string(address + 4), program}});
  EXPECT_NE(contents.out.find(" 01000000 "), std::string::npos) << contents.describe();
}

} // namespace
