// The command line: options anywhere until "--", every other argument a
// mask as it was given, and the errors that stop a run before it starts.
#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds argument lists to ParseOptions and compares the returned fields or the error text exactly.
// The helper owns the strings for as long as the call's span looks at them, and leaves the
// platform's default for "/?" in place; the test about "/?" calls ParseOptions itself to choose.
// Lists are compared whole, so the order of entries, the splitting at semicolons and dropped empty
// pieces all count. The tests share no state.
ParsedOptions Parse(std::vector<std::string> arguments) {
  return ParseOptions(arguments);
}

TEST(ParseOptions, OptionsAnywhereMasksAsGiven) {
  // The first "-r" sets recursive; the one after "--" is a mask, and so is "--odd.pas", which
  // begins like an option. The "--" itself is in neither place, which the list of four masks below
  // shows.
  ParsedOptions p = Parse({"src/*.pas", "--modern", "my dir/*.pp", "-r",
                           "--format=json", "--", "--odd.pas", "-r"});
  // An assertion rather than an expectation: after an error the checks that follow would only add
  // noise.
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
  // An empty list is how the parser says that no mask was given; ApplyProjectConfig relies on it
  // to put the project file's masks in.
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

// "/?" is the help where Windows' custom has it, anywhere before "--";
// elsewhere, and after "--", a mask.
TEST(ParseOptions, SlashQuestionIsTheHelpOnWindows) {
  // Both values of the second argument are passed outright, so each platform tests both readings
  // and not only the one that kSlashQuestionIsHelp picks there.
  std::vector<std::string> asked = {"*.pas", "/?"};
  EXPECT_TRUE(ParseOptions(asked, true).options.help);
  ParsedOptions mask = ParseOptions(asked, false);
  EXPECT_FALSE(mask.options.help);
  EXPECT_EQ(mask.options.masks, asked);
  std::vector<std::string> after = {"--", "/?"};
  EXPECT_FALSE(ParseOptions(after, true).options.help);
  // Even with the help reading on, "--" ends the options first, so "/?" stays a mask.
  EXPECT_EQ(ParseOptions(after, true).options.masks,
            std::vector<std::string>{"/?"});
}

TEST(ParseOptions, TheUnitGraphsListsInEachSpelling) {
  // Each list option is given with its value in the next argument, attached to it, or after "=",
  // and the forms add to one list. "-Fusrc;src/core" gives two entries.
  ParsedOptions p = Parse({"-Fu", "lib", "-Fusrc;src/core", "--unit-path=rtl",
                           "-Fi", "inc", "--include-path=a;;b", "-FiC:\\x",
                           "--scope=System;Vcl", "--scope=Data",
                           "--exclude=Sys*", "--exclude=A;B", "x.pas"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.unit_paths,
            (std::vector<std::string>{"lib", "src", "src/core", "rtl"}));
  // "a;;b" gives "a" and "b", the empty piece being dropped, and the colon in "C:\x" does not
  // split the path as a semicolon would.
  EXPECT_EQ(p.options.include_paths,
            (std::vector<std::string>{"inc", "a", "b", "C:\\x"}));
  EXPECT_EQ(p.options.scopes,
            (std::vector<std::string>{"System", "Vcl", "Data"}));
  EXPECT_EQ(p.options.excludes, (std::vector<std::string>{"Sys*", "A", "B"}));
  EXPECT_EQ(p.options.masks, (std::vector<std::string>{"x.pas"}));
  // No --modern was given: the unit graph's settings alone turn it on.
  EXPECT_TRUE(p.options.modern);
}

TEST(ParseOptions, ShortFormsAndWhatTurnsTheModernReadingOn) {
  struct Case {
    std::vector<std::string> arguments;
    // What turns the modern reading on is a unit graph option or a format such as units or tsv;
    // json and -q leave it off.
    bool modern;
    // "--units" is a short form of "--format=units", so giving both is no conflict. The rows
    // without a format expect the default, "text".
    std::string format;
  } cases[] = {
      {{"--units"}, true, "units"},
      {{"--units", "--format=units"}, true, "units"},
      {{"--format=tsv"}, true, "tsv"},
      {{"--format=json"}, false, "json"},
      {{"--internal", "--format=dot"}, true, "dot"},
      {{"--scope=S"}, true, "text"},
      {{"-q"}, false, "text"},
  };
  // The first argument labels a failing row, so a new row needs at least one argument.
  for (const Case& c : cases) {
    ParsedOptions p = Parse(c.arguments);
    EXPECT_EQ(p.error, "") << c.arguments[0];
    EXPECT_EQ(p.options.modern, c.modern) << c.arguments[0];
    EXPECT_EQ(p.options.format, c.format) << c.arguments[0];
  }
  EXPECT_TRUE(Parse({"-q"}).options.quiet);
  EXPECT_TRUE(Parse({"--quiet"}).options.quiet);
  EXPECT_TRUE(Parse({"-h"}).options.help);
  EXPECT_TRUE(Parse({"-V"}).options.version);
  EXPECT_TRUE(Parse({"--internal"}).options.internal);
}

TEST(ParseOptions, ErrorsNameWhatIsWrong) {
  // Each row holds the full message without the program's name, so rewording one in the parser
  // means changing it here too.
  struct Case {
    std::vector<std::string> arguments;
    // The rows keep two kinds of mistake apart: an unknown spelling ("-Fx", "-rr") and a known
    // option without its value ("-Fu" as the last argument). "--format" does not take the
    // following "json" as its value, unlike "-Fu lib".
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
      {{"-d"}, "option '-d' needs a symbol"},
      {{"-u"}, "option '-u' needs a symbol"},
      {{"-M"}, "option '-M' needs a mode"},
      {{"--define"}, "option '--define' needs a symbol: --define=..."},
      {{"--target="}, "option '--target=' needs a target"},
      {{"--compiler"}, "option '--compiler' needs a compiler: --compiler=..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.arguments).error, c.error) << c.arguments[0];
  }
}

TEST(ParseOptions, TheConfigurationsOptionsInEveryForm) {
  // "--implicit" comes after the mask on purpose: a mask does not end the options.
  ParsedOptions p = Parse({"-dA", "-d", "B=2", "--define=C:=3", "-uD", "-u",
                           "E", "--undefine=F", "--target=win64-x86_64",
                           "-Mdelphi", "x.pas", "--implicit"});
  ASSERT_EQ(p.error, "");
  const ConfigOptions& config = p.options.config;
  // Set by the define, target and mode options here; it is what separates reading one
  // configuration from reading every branch.
  EXPECT_TRUE(config.configured);
  EXPECT_TRUE(p.options.modern);
  EXPECT_TRUE(config.implicit);
  // The parser keeps a define as written, "=" or ":=" included; MakeRunConfiguration splits it
  // later with ParseDefine.
  EXPECT_EQ(config.defines, (std::vector<std::string>{"A", "B=2", "C:=3"}));
  EXPECT_EQ(config.undefines, (std::vector<std::string>{"D", "E", "F"}));
  EXPECT_EQ(config.target, "win64-x86_64");
  EXPECT_EQ(config.mode, "delphi");
  EXPECT_EQ(p.options.masks, (std::vector<std::string>{"x.pas"}));

  // These values are stored as plain text. Whether they go together, such as a version with its
  // compiler, is for MakeRunConfiguration to decide.
  ParsedOptions delphi = Parse({"--compiler=delphi", "--compiler-version=35",
                                "--platform=Win64", "--mode=objfpc"});
  ASSERT_EQ(delphi.error, "");
  EXPECT_EQ(delphi.options.config.compiler, "delphi");
  EXPECT_EQ(delphi.options.config.compiler_version, "35");
  EXPECT_EQ(delphi.options.config.platform, "Win64");
  EXPECT_EQ(delphi.options.config.mode, "objfpc");
  // Without any of them every branch is read; --modern is no configuration.
  EXPECT_FALSE(Parse({"--modern", "--implicit"}).options.config.configured);
}

}  // namespace
