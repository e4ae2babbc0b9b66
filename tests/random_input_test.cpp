// SPDX-License-Identifier: MIT
// Random input, drawn from each program's grammar and well beyond it: every run must end with
// status 0, nothing on standard error and output of the documented shape.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "harness.h"

namespace {

constexpr std::string_view whiteSpace(" \t\n\v\f\r", 6);

class InputGenerator {
public:
  explicit InputGenerator(std::uint64_t seed) : random_(seed) {}

  // Tokens of numbers, words and junk, joined by runs of white space or by nothing.
  std::string input() {
    std::string text;
    const int tokens = below(7);
    for (int i = 0; i < tokens; ++i) {
      text += token();
      text += separator();
    }
    if (below(4) == 0 && !text.empty() && text.back() == '\n') {
      text.pop_back(); // no final newline
    }
    return text;
  }

private:
  int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

  char pick(std::string_view from) {
    return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
  }

  std::string digits(std::string_view alphabet) {
    std::string sequence;
    // Mostly short numbers, sometimes beyond 32 and 64 bits.
    const int length = below(5) == 0 ? 15 + below(15) : 1 + below(5);
    for (int i = 0; i < length; ++i) {
      sequence += pick(alphabet);
    }
    return sequence;
  }

  std::string separator() {
    std::string sequence;
    const int length = below(3) == 0 ? 0 : 1 + below(3);
    for (int i = 0; i < length; ++i) {
      sequence += pick(whiteSpace);
    }
    return sequence;
  }

  std::string token() {
    static constexpr std::string_view words[] = {"inf", "infinity", "nan", "in", "infinit", "INF",
                                                 "NaN", "nan(12)",  "e",   "E+", "p-"};
    static constexpr std::string_view junk(
        "abcdefghijklmnopqrstuvwxyzXYZ.,;:!?+-*/()[]{}<>=_~#$%&@'\"\\|");
    std::string text;
    switch (below(8)) {
    case 0: // decimal integer
      if (below(2) == 0) {
        text += pick("+-");
      }
      text += digits("0123456789");
      return text;
    case 1: // hexadecimal, with or without prefix
      if (below(3) == 0) {
        text += pick("+-");
      }
      text += below(2) == 0 ? "0x" : "0X";
      if (below(4) != 0) {
        text += digits("0123456789abcdefABCDEF");
      }
      return text;
    case 2: // octal and binary-looking
      text += '0';
      text += digits(below(2) == 0 ? "01234567" : "01b");
      return text;
    case 3: // real number
      text = digits("0123456789");
      if (below(2) == 0) {
        text += '.';
        text += digits("0123456789");
      }
      if (below(2) == 0) {
        text += pick("eEpP");
        if (below(2) == 0) {
          text += pick("+-");
        }
        if (below(3) != 0) {
          text += std::to_string(below(60));
        }
      }
      return text;
    case 4:
      return std::string(words[below(std::size(words))]);
    case 5: // punctuation and letters
      for (int i = 1 + below(30); i > 0; --i) {
        text += pick(junk);
      }
      return text;
    case 6: // NUL bytes and bytes above 127
      for (int i = 1 + below(6); i > 0; --i) {
        text += below(3) == 0 ? '\0' : static_cast<char>(128 + below(128));
      }
      return text;
    default: // any byte at all
      for (int i = 1 + below(10); i > 0; --i) {
        text += static_cast<char>(below(256));
      }
      return text;
    }
  }

  std::mt19937_64 random_;
};

// Reads an optionally negative decimal number that fits 64 bits at `at`, moving past it.
bool readDecimal(const std::string &text, std::size_t &at, std::int64_t &value) {
  const std::size_t start = at;
  if (at < text.size() && text[at] == '-') {
    ++at;
  }
  const std::size_t digitsStart = at;
  at = std::min({text.find_first_not_of("0123456789", at), text.size(), digitsStart + 19});
  if (at == digitsStart) {
    return false;
  }
  value = std::stoll(text.substr(start, at - start));
  return true;
}

bool consume(const std::string &text, std::size_t &at, std::string_view expected) {
  if (text.compare(at, expected.size(), expected) != 0) {
    return false;
  }
  at += expected.size();
  return true;
}

bool readHex(const std::string &text, std::size_t &at, std::uint32_t &value) {
  const std::size_t start = at;
  while (at < text.size() && at - start < 8 &&
         std::string_view("0123456789abcdef").find(text[at]) != std::string_view::npos) {
    ++at;
  }
  if (at == start || (text[start] == '0' && at - start > 1)) {
    return false;
  }
  value = static_cast<std::uint32_t>(std::stoul(text.substr(start, at - start), nullptr, 16));
  return true;
}

// Each checker says why the output has not the documented shape, or nothing when it has.
using Checker = std::string (*)(const std::string &out);

std::string rangelistShape(const std::string &out) {
  std::size_t at = 0;
  std::int64_t lowerEnd = 0;
  std::int64_t upperEnd = 0;
  if (!consume(out, at, rangelistPrompts + "inputs: ") || !readDecimal(out, at, lowerEnd) ||
      !consume(out, at, " ") || !readDecimal(out, at, upperEnd) || !consume(out, at, "\n")) {
    return "no prompts and echo line";
  }
  return out.compare(at, std::string::npos, referenceListing(lowerEnd, upperEnd)) == 0
             ? ""
             : "wrong listing";
}

std::string bitrowShape(const std::string &out) {
  std::size_t at = 0;
  std::int64_t value = 0;
  std::uint32_t bits = 0;
  if (!readDecimal(out, at, value) || !consume(out, at, "[CONTROL]as hex ") ||
      !readHex(out, at, bits) || !consume(out, at, "\n")) {
    return "first line malformed";
  }
  if (bits != static_cast<std::uint32_t>(value)) {
    return "hexadecimal field is not the decimal one";
  }
  std::string row;
  for (int shift = 15; shift >= 0; --shift) {
    const std::int64_t magnitude = value < 0 ? -value : value;
    const std::int64_t digit = (magnitude >> shift) & 1;
    row += std::to_string(value < 0 ? -digit : digit);
  }
  return out.compare(at, std::string::npos, row + "\n") == 0 ? "" : "binary digits wrong";
}

std::string mixechoShape(const std::string &out) {
  std::size_t at = 0;
  std::int64_t integer = 0;
  if (!consume(out, at, "input an integer, a float, then a string.\n") ||
      !readDecimal(out, at, integer) || !consume(out, at, " ")) {
    return "no prompt and integer";
  }
  consume(out, at, "-");
  if (!consume(out, at, "inf") && !consume(out, at, "nan")) {
    const std::size_t whole = at;
    at = out.find_first_not_of("0123456789", at);
    if (at == whole || at == std::string::npos || !consume(out, at, ".")) {
      return "real number malformed";
    }
    const std::size_t fraction = at;
    at = out.find_first_not_of("0123456789", at);
    if (at == std::string::npos || at - fraction != 6) {
      return "not six digits after the point";
    }
  }
  if (!consume(out, at, " ")) {
    return "no blank before the word";
  }
  const std::size_t wordEnd = out.size() - 1;
  if (out.back() != '\n' || at > wordEnd || wordEnd - at > 23) {
    return "word too long or line unended";
  }
  for (; at < wordEnd; ++at) {
    if (out[at] == '\0' || whiteSpace.find(out[at]) != std::string_view::npos) {
      return "white space or NUL in the word";
    }
  }
  return "";
}

std::string radixechoShape(const std::string &out) {
  std::size_t at = 0;
  std::uint32_t bits = 0;
  std::int64_t value = 0;
  if (!consume(out, at, "hex: ") || !readHex(out, at, bits) || !consume(out, at, " dec: ") ||
      !readDecimal(out, at, value) || !consume(out, at, "\n") || at != out.size()) {
    return "line malformed";
  }
  return value == static_cast<std::int32_t>(bits) ? "" : "decimal field is not the hexadecimal one";
}

struct FuzzCase {
  std::string program;
  Checker shape;
  int batch;
};

class RandomInput : public testing::TestWithParam<FuzzCase> {};

// rangelist's output grows with its range: its numbers are kept to four digits, or beyond
// 64 bits, where they clamp to -1 or 0.
std::string shortRanges(std::string input) {
  for (std::size_t at = 0; at < input.size();) {
    std::size_t end = at;
    while (end < input.size() && input[end] >= '0' && input[end] <= '9') {
      ++end;
    }
    if (end - at > 4 && end - at < 20) {
      input.erase(at + 4, end - at - 4);
      end = at + 4;
    } else if (end - at >= 20) {
      input[at] = '9';
    }
    at = end == at ? at + 1 : end;
  }
  return input;
}

constexpr int runsPerBatch = 250;

TEST_P(RandomInput, EndsCleanlyWithDocumentedOutput) {
  const FuzzCase &row = GetParam();
  InputGenerator generator(0x5eed0000U +
                           static_cast<std::uint64_t>(row.batch)); // fixed seeds: repeatable
  for (int i = 0; i < runsPerBatch; ++i) {
    std::string input = generator.input();
    if (row.program == "rangelist") {
      input = shortRanges(input);
    }
    const Outcome outcome = runWithInput(row.program, input);
    std::string problem;
    if (outcome.exitCode() != 0) {
      problem = "exit status";
    } else if (!outcome.err.empty()) {
      problem = "standard error written";
    } else {
      problem = row.shape(outcome.out);
    }
    ASSERT_EQ(problem, "") << "input " << visible(input) << "\n" << outcome.describe();
  }
}

std::vector<FuzzCase> fuzzCases() {
  const std::pair<const char *, Checker> programs[] = {{"rangelist", rangelistShape},
                                                       {"bitrow", bitrowShape},
                                                       {"mixecho", mixechoShape},
                                                       {"radixecho", radixechoShape}};
  std::vector<FuzzCase> cases;
  for (const auto &[program, shape] : programs) {
    for (int batch = 0; batch < 8; ++batch) {
      cases.push_back({program, shape, batch});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, RandomInput, testing::ValuesIn(fuzzCases()),
                         [](const testing::TestParamInfo<FuzzCase> &info) {
                           return info.param.program + "_batch" + std::to_string(info.param.batch);
                         });

} // namespace
