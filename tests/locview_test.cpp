// locview: the relations between the five printed fields hold in every run; the addresses vary.
#include <string>
#include <utility>

#include "harness.h"

namespace {

struct Fields {
  std::string a, y, x, pointsTo, value;
};

// 1 to 8 lower-case hexadecimal digits, without leading zeros.
bool isHexField(const std::string &field) {
  return !field.empty() && field.size() <= 8 &&
         field.find_first_not_of("0123456789abcdef") == std::string::npos &&
         (field[0] != '0' || field == "0");
}

testing::AssertionResult parse(const Outcome &outcome, Fields &fields) {
  const std::pair<const char *, std::string *> lines[] = {
      {"Address of a is ", &fields.a},
      {"Address of y is ", &fields.y},
      {"Adress of x is ", &fields.x},
      {"Adress the x pointer points to is ", &fields.pointsTo},
      {"Adress of whatever *x is is ", &fields.value}};
  std::size_t at = 0;
  bool wellFormed = outcome.exited() && outcome.exitCode() == 0 && outcome.err.empty();
  for (const auto &[label, field] : lines) {
    const std::string text(label);
    const std::size_t end = outcome.out.find('\n', at);
    wellFormed =
        wellFormed && end != std::string::npos && outcome.out.compare(at, text.size(), text) == 0;
    if (!wellFormed) {
      break;
    }
    *field = outcome.out.substr(at + text.size(), end - at - text.size());
    wellFormed = isHexField(*field);
    at = end + 1;
  }
  if (!wellFormed || at != outcome.out.size()) {
    return testing::AssertionFailure() << "not a five-line report: " << outcome.describe();
  }
  return testing::AssertionSuccess();
}

struct RunCase {
  std::string name;
  std::vector<std::string> args;
  std::optional<std::string> input;
};

class LocviewRuns : public testing::TestWithParam<RunCase> {};

TEST_P(LocviewRuns, FieldsKeepTheirRelations) {
  const RunCase &row = GetParam();
  for (int attempt = 0; attempt < 5; ++attempt) {
    Fields fields;
    ASSERT_TRUE(parse(
        run({.program = programPath("locview"), .args = row.args, .input = row.input}), fields));
    EXPECT_EQ(fields.value, "aaaa");
    EXPECT_EQ(fields.pointsTo, fields.a) << "the pointer holds the address of a";
    EXPECT_NE(fields.y, fields.a) << "the copy y is an object of its own";
    EXPECT_NE(fields.x, fields.a) << "the parameter x is stored apart from a";
    EXPECT_NE(fields.x, fields.pointsTo);
  }
}

const RunCase runCases[] = {
    {"EmptyInput", {}, ""},
    {"ClosedInput", {}, std::nullopt},
    {"IgnoresArgumentsAndInput", {"-v", "7"}, "43690\n"},
};

INSTANTIATE_TEST_SUITE_P(Runs, LocviewRuns, testing::ValuesIn(runCases), RowName());

} // namespace
