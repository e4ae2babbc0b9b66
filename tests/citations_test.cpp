// SPDX-License-Identifier: MIT
// Every place of a standard that README.md, docs/*.md and the manual pages cite is one that
// exists: a C++20 stable name of N4861, such as [expr.mul], or a clause of C17 (N2176), such as
// 6.5.5, F.5 or Annex F, each in the table below with its title as the standard gives it.
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "documents.h"
#include "harness.h"

namespace {

struct Citation {
  std::string_view place; // "[expr.mul]", "6.5.5", "F.5" or "Annex F"
  std::string_view title;
};

// What the documents may cite. A stable name or clause missing here is a citation that no one
// has checked against the standard: look up its title in N4861 or N2176 before adding it.
constexpr Citation citable[] = {
    // C++20, N4861, by stable name
    {"[basic.def.odr]", "One-definition rule"},
    {"[basic.indet]", "Indeterminate values"},
    {"[basic.link]", "Program and linkage"},
    {"[basic.lookup.qual]", "Qualified name lookup"},
    {"[basic.scope.hiding]", "Name hiding"},
    {"[basic.scope.pdecl]", "Point of declaration"},
    {"[basic.start.main]", "main function"},
    {"[basic.start.static]", "Static initialization"},
    {"[basic.stc.auto]", "Automatic storage duration"},
    {"[basic.stc.static]", "Static storage duration"},
    {"[charconv.from.chars]", "Primitive numeric input conversion"},
    {"[conv.bool]", "Boolean conversions"},
    {"[conv.fpint]", "Floating-integral conversions"},
    {"[conv.fpprom]", "Floating-point promotion"},
    {"[conv.integral]", "Integral conversions"},
    {"[conv.prom]", "Integral promotions"},
    {"[defns.impl.defined]", "implementation-defined behavior"},
    {"[defns.locale.specific]", "locale-specific behavior"},
    {"[defns.undefined]", "undefined behavior"},
    {"[defns.unspecified]", "unspecified behavior"},
    {"[expr.call]", "Function call"},
    {"[expr.eq]", "Equality operators"},
    {"[expr.mul]", "Multiplicative operators"},
    {"[expr.pre]", "Preamble"},
    {"[expr.prim.id.qual]", "Qualified names"},
    {"[expr.reinterpret.cast]", "Reinterpret cast"},
    {"[expr.unary.op]", "Unary operators"},
    {"[facet.num.get.virtuals]", "Virtual functions"},
    {"[intro.object]", "Object model"},
    {"[istream.formatted.arithmetic]", "Arithmetic extractors"},
    {"[istream.formatted.reqmts]", "Common requirements"},
    {"[istream.sentry]", "Class basic_istream::sentry"},
    // C17, ISO/IEC 9899:2018, N2176, by clause
    {"3.4.1", "implementation-defined behavior"},
    {"3.4.2", "locale-specific behavior"},
    {"3.4.3", "undefined behavior"},
    {"3.4.4", "unspecified behavior"},
    {"3.19.2", "indeterminate value"},
    {"5.1.1.3", "Diagnostics"},
    {"5.1.2.2.3", "Program termination"},
    {"5.1.2.3", "Program execution"},
    {"5.2.4.2.1", "Sizes of integer types <limits.h>"},
    {"5.2.4.2.2", "Characteristics of floating types <float.h>"},
    {"6.2.1", "Scopes of identifiers"},
    {"6.2.2", "Linkages of identifiers"},
    {"6.2.4", "Storage durations of objects"},
    {"6.2.5", "Types"},
    {"6.2.6.1", "General"},
    {"6.3.1.1", "Boolean, characters, and integers"},
    {"6.3.1.2", "Boolean type"},
    {"6.3.1.3", "Signed and unsigned integers"},
    {"6.3.1.4", "Real floating and integer"},
    {"6.3.1.5", "Real floating types"},
    {"6.3.2.1", "Lvalues, arrays, and function designators"},
    {"6.3.2.3", "Pointers"},
    {"6.5", "Expressions"},
    {"6.5.2.2", "Function calls"},
    {"6.5.3.2", "Address and indirection operators"},
    {"6.5.3.3", "Unary arithmetic operators"},
    {"6.5.5", "Multiplicative operators"},
    {"6.5.9", "Equality operators"},
    {"6.7", "Declarations"},
    {"6.7.9", "Initialization"},
    {"6.9.1", "Function definitions"},
    {"7.1.1", "Definitions of terms"},
    {"7.4", "Character handling <ctype.h>"},
    {"7.4.1", "Character classification functions"},
    {"7.4.1.10", "The isspace function"},
    {"7.5", "Errors <errno.h>"},
    {"7.11.1.1", "The setlocale function"},
    {"7.16.1.1", "The va_arg macro"},
    {"7.20.1.4", "Integer types capable of holding object pointers"},
    {"7.21.3", "Files"},
    {"7.21.5.2", "The fflush function"},
    {"7.21.6.1", "The fprintf function"},
    {"7.21.6.2", "The fscanf function"},
    {"7.21.7.1", "The fgetc function"},
    {"7.21.7.2", "The fgets function"},
    {"7.21.7.6", "The getchar function"},
    {"7.21.7.10", "The ungetc function"},
    {"7.21.10.3", "The ferror function"},
    {"7.22.1", "Numeric conversion functions"},
    {"7.22.1.2", "The atoi, atol, and atoll functions"},
    {"7.22.1.3", "The strtod, strtof, and strtold functions"},
    {"7.22.1.4", "The strtol, strtoll, strtoul, and strtoull functions"},
    {"7.22.4.4", "The exit function"},
    {"Annex F", "IEC 60559 floating-point arithmetic"},
    {"F.5", "Binary-decimal conversion"},
    {"F.8.3", "Execution"},
    {"J.3.6", "Floating point"},
};

// A citation found in a document, and where.
struct Found {
  int line = 0;
  std::string place;
};

bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool isWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The number with points that starts at `at`, as "6.5.5", without a point that ends a sentence;
// empty when the text there is no such number standing alone, as in "2.5e5" or "v1.2".
std::string numberAt(const std::string &text, std::size_t at) {
  if (!isDigit(text[at]) || (at > 0 && (isWordChar(text[at - 1]) || text[at - 1] == '.' ||
                                        text[at - 1] == '^' || text[at - 1] == '-'))) {
    return "";
  }
  std::size_t end = at;
  while (end < text.size() && (isDigit(text[end]) || text[end] == '.')) {
    ++end;
  }
  while (end > at && text[end - 1] == '.') {
    --end;
  }
  if (end < text.size() && isWordChar(text[end])) {
    return "";
  }
  const std::string number = text.substr(at, end - at);
  return number.find('.') == std::string::npos || number.find("..") != std::string::npos ? ""
                                                                                         : number;
}

// The C++ stable name, such as "[expr.mul]", that starts at `at`: lower-case words joined by
// points, in brackets; a Markdown link's text, "[name.md](...)", is none.
std::string stableNameAt(const std::string &text, std::size_t at) {
  if (text[at] != '[' || at + 1 >= text.size() ||
      std::islower(static_cast<unsigned char>(text[at + 1])) == 0) {
    return "";
  }
  const std::size_t close = text.find(']', at);
  if (close == std::string::npos || (close + 1 < text.size() && text[close + 1] == '(')) {
    return "";
  }
  const std::string name = text.substr(at + 1, close - at - 1);
  const bool wellFormed = std::all_of(name.begin(), name.end(), [](char c) {
    return std::islower(static_cast<unsigned char>(c)) != 0 || isDigit(c) || c == '.' || c == '_';
  });
  return wellFormed && name.find('.') != std::string::npos ? "[" + name + "]" : "";
}

// The clause of an annex that starts at `at`, such as "F.5" or "F.8.3"; empty if none stands
// there.
std::string annexClauseAt(const std::string &text, std::size_t at) {
  if (text[at] < 'A' || text[at] > 'L' || at + 2 >= text.size() || text[at + 1] != '.' ||
      !isDigit(text[at + 2]) || (at > 0 && isWordChar(text[at - 1]))) {
    return "";
  }
  std::size_t end = at + 2;
  while (end < text.size() && (isDigit(text[end]) || (text[end] == '.' && end + 1 < text.size() &&
                                                      isDigit(text[end + 1])))) {
    ++end;
  }
  return end < text.size() && isWordChar(text[end]) ? "" : text.substr(at, end - at);
}

// The citations of one line. A stable name, an annex or its clause, and a number of three or
// more parts (6.5.5) are citations wherever they stand; a number of two parts (6.7) only right
// after "C17" or in parentheses that hold another citation or "C17", since elsewhere it may be
// a version or a value.
std::vector<std::string> citationsIn(const std::string &text) {
  std::vector<std::pair<std::size_t, std::string>> places; // position, place
  std::vector<std::pair<std::size_t, std::string>> shortNumbers;
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::string place = stableNameAt(text, at);
    if (place.empty() && text.compare(at, 6, "Annex ") == 0 && at + 6 < text.size() &&
        std::isupper(static_cast<unsigned char>(text[at + 6])) != 0 &&
        (at + 7 == text.size() || !isWordChar(text[at + 7]))) {
      place = text.substr(at, 7);
    }
    if (place.empty()) {
      place = annexClauseAt(text, at);
    }
    if (!place.empty()) {
      places.emplace_back(at, place);
      at += place.size() - 1;
    } else if (const std::string number = numberAt(text, at); !number.empty()) {
      (std::count(number.begin(), number.end(), '.') >= 2 ? places : shortNumbers)
          .emplace_back(at, number);
      at += number.size() - 1;
    }
  }
  for (const auto &[at, number] : shortNumbers) {
    const std::size_t open = text.rfind('(', at);
    const std::size_t closeBefore = text.rfind(')', at);
    const bool inGroup =
        open != std::string::npos && (closeBefore == std::string::npos || closeBefore < open);
    const std::size_t close = text.find(')', at);
    const bool citing =
        (at >= 4 && text.compare(at - 4, 4, "C17 ") == 0) ||
        (inGroup &&
         (text.substr(open, close == std::string::npos ? close : close - open).find("C17") !=
              std::string::npos ||
          std::any_of(places.begin(), places.end(), [&](const auto &place) {
            return place.first > open && place.first < close;
          })));
    if (citing) {
      places.emplace_back(at, number);
    }
  }
  std::sort(places.begin(), places.end());
  std::vector<std::string> found;
  found.reserve(places.size());
  for (const auto &[at, place] : places) {
    found.push_back(place);
  }
  return found;
}

// The citations of a document, each with its line.
std::vector<Found> citationsOf(const std::string &document) {
  std::vector<Found> found;
  const std::vector<std::string> lines = shownLines(document);
  for (std::size_t at = 0; at < lines.size(); ++at) {
    for (const std::string &place : citationsIn(lines[at])) {
      found.push_back({static_cast<int>(at) + 1, place}); // cppcheck-suppress useStlAlgorithm
    }
  }
  return found;
}

bool isCitable(const std::string &place) {
  return std::any_of(std::begin(citable), std::end(citable),
                     [&](const Citation &citation) { return citation.place == place; });
}

class DocumentCitations : public testing::TestWithParam<std::string> {};

TEST_P(DocumentCitations, AreInTheTableOfCitations) {
  const std::string &document = GetParam();
  for (const Found &citation : citationsOf(document)) {
    EXPECT_TRUE(isCitable(citation.place))
        << document << ":" << citation.line << ": cites " << citation.place
        << ", which the table of citations in tests/citations_test.cpp does not hold";
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentCitations, testing::ValuesIn(documents()),
                         documentName);

struct FindingCase {
  std::string name;
  std::string text;
  std::vector<std::string> places;
};

class CitationFinding : public testing::TestWithParam<FindingCase> {};

// The forms in which the documents cite, and the numbers that are no citation.
TEST_P(CitationFinding, FindsEachCitationAndNothingElse) {
  EXPECT_EQ(citationsIn(GetParam().text), GetParam().places) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CitationFinding,
    testing::Values(
        FindingCase{"StableNameAndClause",
                    "truncate toward zero (C++20 [expr.mul], C17 6.5.5): -13 % 7",
                    {"[expr.mul]", "6.5.5"}},
        FindingCase{
            "UnknownStableName", "as ::a in C++ ([namespace.global]),", {"[namespace.global]"}},
        FindingCase{"ClauseAtTheEndOfASentence", "the next read (7.21.6.2).", {"7.21.6.2"}},
        FindingCase{"ExampleOfAClause", "(EXAMPLE 3 of 7.21.6.2)", {"7.21.6.2"}},
        FindingCase{"AnnexAndItsClauses",
                    "single format (C17 Annex F): correctly rounded (F.5), mode (F.8.3)",
                    {"Annex F", "F.5", "F.8.3"}},
        FindingCase{"ShortClauseAfterC17",
                    "would not compile ([basic.def.odr], C17 6.7).",
                    {"[basic.def.odr]", "6.7"}},
        FindingCase{"ShortClauseInAList", "(7.21.6.2, 6.7)", {"7.21.6.2", "6.7"}},
        FindingCase{"ShortNumberInOtherParentheses", "(7.21.6.2) and (ratio 1.10)", {"7.21.6.2"}},
        FindingCase{"VersionsAndNumbers",
                    "glibc 2.36 on Linux 6.18 reads 123456.789 and 2.5e5, ratio 1.096 (glibc 2.41)",
                    {}},
        FindingCase{"LinkAndLiteralText", "[limits.md](limits.md) and [CONTROL]as hex", {}}),
    RowName());

TEST(TableOfCitations, NamesEachPlaceOnceWithItsTitle) {
  std::set<std::string_view> places;
  for (const Citation &citation : citable) {
    EXPECT_TRUE(places.insert(citation.place).second) << citation.place << " twice";
    EXPECT_FALSE(citation.title.empty()) << citation.place << " without its title";
    EXPECT_FALSE(citationsIn("C17 " + std::string(citation.place)).empty())
        << citation.place << " is in no form that the documents' citations are found in";
  }
}

} // namespace
