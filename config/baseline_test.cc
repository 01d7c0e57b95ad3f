// The baseline: what is written reads back, matching keeps to rule and
// subject, and a broken file is an error at its line.
#include "config/baseline.h"

#include <gtest/gtest.h>

namespace {

std::vector<Violation> Violations() {
  return {{"no-interface-cycles", "A -> B -> A", "a.pas", 3, {}},
          {"core-no-ui", "Core.Utils -> Vcl.Forms", "core/utils.pas", 9, {}},
          {"core-no-ui", "Core.Utils -> Vcl.Forms", "core/utils.pas", 12, {}},
          {"odd\tname\\", "X\n -> Y", "x.pas", 1, {}}};
}

TEST(Baseline, IsSortedOneKeyALineAndReadsBack) {
  std::string text = WriteBaseline(Violations());
  EXPECT_EQ(text,
            "unitxref baseline 1\n"
            "core-no-ui\tCore.Utils -> Vcl.Forms\n"
            "no-interface-cycles\tA -> B -> A\n"
            "odd\\tname\\\\\tX\\n -> Y\n");
  std::vector<ConfigError> errors;
  std::vector<BaselineEntry> entries = ReadBaseline(text, "b.txt", errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].rule, "odd\tname\\");
  EXPECT_EQ(entries[2].subject, "X\n -> Y");
  EXPECT_EQ(entries[2].line, 4u);
  EXPECT_EQ(WriteBaseline({}), "unitxref baseline 1\n");
}

TEST(Baseline, IgnoresWhatItHoldsAndNamesWhatIsStale) {
  std::vector<ConfigError> errors;
  std::vector<BaselineEntry> baseline = ReadBaseline(
      "# accepted on the first run\r\n"
      "unitxref baseline 1\r\n"
      "\r\n"
      "core-no-ui\tCore.Utils -> Vcl.Forms\r\n"
      "core-no-ui\tCore.Old -> Vcl.Forms\r\n",
      "b.txt", errors);
  ASSERT_TRUE(errors.empty());
  BaselineMatch match = MatchBaseline(Violations(), baseline);
  EXPECT_EQ(match.ignored, 2u);  // the same use at two places
  ASSERT_EQ(match.fresh.size(), 2u);
  EXPECT_EQ(match.fresh[0].rule, "no-interface-cycles");
  ASSERT_EQ(match.stale.size(), 1u);
  EXPECT_EQ(match.stale[0].subject, "Core.Old -> Vcl.Forms");
  EXPECT_EQ(match.stale[0].line, 5u);
}

TEST(Baseline, BrokenFilesAreErrorsAtTheirLines) {
  struct {
    const char* text;
    uint32_t line;
    const char* says;
  } cases[] = {
      {"", 0, "empty"},
      {"# only a comment\n", 0, "empty"},
      {"unitxref baseline 2\nr\ts\n", 1, "first line"},
      {"r\ts\n", 1, "first line"},
      {"unitxref baseline 1\nr s\n", 2, "one tab"},
      {"unitxref baseline 1\nr\ts\tt\n", 2, "one tab"},
      {"unitxref baseline 1\nr\ts\\x\n", 2, "backslash"},
      {"unitxref baseline 1\nr\ts\\\n", 2, "backslash"},
      {"unitxref baseline 1\n\ts\n", 2, "both"},
  };
  for (const auto& c : cases) {
    std::vector<ConfigError> errors;
    ReadBaseline(c.text, "base.txt", errors);
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_EQ(errors[0].line, c.line) << c.text;
    EXPECT_NE(errors[0].message.find(c.says), std::string::npos)
        << errors[0].message;
    EXPECT_EQ(DescribeConfigError(errors[0]).rfind("base.txt", 0), 0u);
  }
}

}  // namespace
