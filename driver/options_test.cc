// The command line: options anywhere until "--", every other argument a
// mask as it was given, and the errors that stop a run before it starts.
#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ParsedOptions Parse(std::vector<std::string> arguments) {
  return ParseOptions(arguments);
}

TEST(ParseOptions, OptionsAnywhereMasksAsGiven) {
  ParsedOptions p = Parse({"src/*.pas", "--modern", "my dir/*.pp", "-r",
                           "--format=json", "--", "--odd.pas", "-r"});
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.options.modern);
  EXPECT_TRUE(p.options.recursive);
  EXPECT_EQ(p.options.format, "json");
  EXPECT_EQ(p.options.masks, (std::vector<std::string>{
                                 "src/*.pas", "my dir/*.pp", "--odd.pas", "-r"}));
}

TEST(ParseOptions, NothingGivenMeansTheClassicTextAndThePrompt) {
  ParsedOptions p = Parse({});
  EXPECT_EQ(p.error, "");
  EXPECT_FALSE(p.options.modern || p.options.recursive || p.options.help ||
               p.options.version);
  EXPECT_EQ(p.options.format, "text");
  EXPECT_TRUE(p.options.masks.empty());
  // An empty argument names no file.
  EXPECT_TRUE(Parse({""}).options.masks.empty());
}

TEST(ParseOptions, EachFormatAndTheLongForms) {
  EXPECT_EQ(Parse({"--format=text"}).options.format, "text");
  EXPECT_EQ(Parse({"--format=dot"}).options.format, "dot");
  EXPECT_TRUE(Parse({"--recursive"}).options.recursive);
  EXPECT_TRUE(Parse({"--help"}).options.help);
  EXPECT_TRUE(Parse({"--version"}).options.version);
}

TEST(ParseOptions, ErrorsNameWhatIsWrong) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"a.pas", "-x"}, "unknown option '-x'"},
      {{"-"}, "unknown option '-'"},
      {{"-rr"}, "unknown option '-rr'"},
      {{"--format=xml"},
       "unknown format 'xml' (text, json, dot, tsv, units or mermaid)"},
      {{"--format="}, "unknown format '' (text, json, dot, tsv, units or mermaid)"},
      {{"--format", "json"},
       "option '--format' needs a value: --format=text, --format=json, "
       "--format=dot, --format=tsv, --format=units or --format=mermaid"},
      {{"-Fu"}, "option '-Fu' needs a directory"},
      {{"--unit-path"}, "option '--unit-path' needs a value: --unit-path=..."},
      {{"--exclude"}, "option '--exclude' needs a value: --exclude=..."},
      {{"--units", "--format=json"},
       "options '--units' and '--format=json' do not go together"},
      {{"-Fx"}, "unknown option '-Fx'"},
      {{"--scopes=X"}, "unknown option '--scopes=X'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.arguments).error, c.error) << c.arguments[0];
  }
}

}  // namespace
