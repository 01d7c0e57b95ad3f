// The baseline: what is written reads back, a baseline read from its file
// holds the violations it names, and a broken file is an error at its line.
#include "config/baseline.h"

#include <gtest/gtest.h>

namespace {

// Positions in this list matter, since the comparison test checks indices into it. Entries 1 and 2
// differ only in their line and so share one key, and the last entry puts a tab, a backslash and a
// line feed into its fields, which the file format has to escape.
std::vector<Violation> Violations() {
  return {{"no-interface-cycles", "A -> B -> A", "a.pas", 3, {}},
          {"core-no-ui", "Core.Utils -> Vcl.Forms", "core/utils.pas", 9, {}},
          {"core-no-ui", "Core.Utils -> Vcl.Forms", "core/utils.pas", 12, {}},
          {"odd\tname\\", "X\n -> Y", "x.pas", 1, {}}};
}

TEST(Baseline, IsSortedOneKeyALineAndReadsBack) {
  std::string text = WriteBaseline(BaselineKeysOf(Violations()));
  // Four violations give three lines, because the two with the same rule and subject collapse into
  // one key.
  EXPECT_EQ(text,
            "unitxref baseline 1\n"
            "core-no-ui\tCore.Utils -> Vcl.Forms\n"
            "no-interface-cycles\tA -> B -> A\n"
            "odd\\tname\\\\\tX\\n -> Y\n");
  std::vector<ConfigError> errors;
  BaselineFile read = ReadBaseline(text, "b.txt", errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(read.keys.size(), 3u);
  EXPECT_EQ(read.keys[2].rule, "odd\tname\\");
  EXPECT_EQ(read.keys[2].subject, "X\n -> Y");
  EXPECT_EQ(read.lines, (std::vector<uint32_t>{2, 3, 4}));
  EXPECT_EQ(WriteBaseline({}), "unitxref baseline 1\n");
}

TEST(Baseline, IgnoresWhatItHoldsAndNamesWhatIsStale) {
  std::vector<ConfigError> errors;
  BaselineFile baseline = ReadBaseline(
      "# accepted on the first run\r\n"
      "unitxref baseline 1\r\n"
      "\r\n"
      "core-no-ui\tCore.Utils -> Vcl.Forms\r\n"
      "core-no-ui\tCore.Old -> Vcl.Forms\r\n",
      "b.txt", errors);
  ASSERT_TRUE(errors.empty());
  BaselineComparison match =
      CompareWithBaseline(Violations(), baseline.keys);
  // The same use at two places, both held.
  EXPECT_EQ(match.ignored, (std::vector<size_t>{1, 2}));
  // `ignored` and `fresh` index the violations, while `stale` indexes the baseline's keys and so
  // leads to `baseline.lines`.
  EXPECT_EQ(match.fresh, (std::vector<size_t>{0, 3}));
  ASSERT_EQ(match.stale, std::vector<size_t>{1});
  EXPECT_EQ(baseline.keys[1].subject, "Core.Old -> Vcl.Forms");
  EXPECT_EQ(baseline.lines[1], 5u);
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
    // With a start position of 0, rfind can match only at the beginning, so this checks that the
    // description starts with the file's name.
    EXPECT_EQ(DescribeConfigError(errors[0]).rfind("base.txt", 0), 0u);
  }
}

}  // namespace
