// .unitxref.toml: a full file read into its record, and a table of broken
// files, each with the line and the words its error must have.
#include "config/project_config.h"

#include <gtest/gtest.h>

namespace {

TEST(ProjectConfig, EveryKeyIsRead) {
  std::vector<ConfigError> errors;
  ProjectConfig config = ReadProjectConfig(R"(# the project's options
masks = ["src/*.pas", "src/*.inc"]
recursive = true
unit-path = ["lib", "vendor/lib"]
include-path = ["inc"]
scope = ["System", "Vcl"]
exclude = ["System.*", "SysUtils"]
define = ["DEBUG", "LEVEL=3"]
undefine = ["ASSERTS"]
target = "linux-x86_64"
mode = "objfpc"

[[forbid]]
name = "core-no-ui"
from = ["Core.*"]
to = ["Vcl.*", "FMX.*"]

[[forbid]]
name = "no-interface-cycles"
cycles = "interface"
)",
                                           ".unitxref.toml", errors);
  // Must stop the test, since the rules are indexed further on. The message is built only on
  // failure, so errors[0] is read only when there is one.
  ASSERT_TRUE(errors.empty()) << DescribeConfigError(errors[0]);
  EXPECT_EQ(config.masks,
            (std::vector<std::string>{"src/*.pas", "src/*.inc"}));
  // Compares with the optional itself: an unset `recursive` would fail.
  EXPECT_EQ(config.recursive, true);
  EXPECT_EQ(config.unit_paths,
            (std::vector<std::string>{"lib", "vendor/lib"}));
  EXPECT_EQ(config.include_paths, std::vector<std::string>{"inc"});
  EXPECT_EQ(config.scopes, (std::vector<std::string>{"System", "Vcl"}));
  EXPECT_EQ(config.excludes,
            (std::vector<std::string>{"System.*", "SysUtils"}));
  EXPECT_EQ(config.defines, (std::vector<std::string>{"DEBUG", "LEVEL=3"}));
  EXPECT_EQ(config.undefines, std::vector<std::string>{"ASSERTS"});
  EXPECT_EQ(config.target, "linux-x86_64");
  EXPECT_EQ(config.mode, "objfpc");
  ASSERT_EQ(config.rules.size(), 2u);
  const ForbidRule& uses = config.rules[0];
  EXPECT_EQ(uses.name, "core-no-ui");
  EXPECT_EQ(uses.from, std::vector<std::string>{"Core.*"});
  EXPECT_EQ(uses.to, (std::vector<std::string>{"Vcl.*", "FMX.*"}));
  // A rule on uses leaves `cycles` at none, which tells it from the second rule.
  EXPECT_EQ(uses.cycles, CycleLevel::none);
  // The line of the [[forbid]] header, not of the name under it; the second header is five lines
  // further on.
  EXPECT_EQ(uses.line, 13u);
  EXPECT_EQ(config.rules[1].cycles, CycleLevel::interface_);
  EXPECT_EQ(config.rules[1].line, 18u);
}

TEST(ProjectConfig, NothingGivenIsNothingSet) {
  std::vector<ConfigError> errors;
  ProjectConfig config = ReadProjectConfig("", "empty.toml", errors);
  EXPECT_TRUE(errors.empty());
  // Asks whether a value is held, not whether it is false: a file with `recursive = false` would
  // set it and fail here.
  EXPECT_FALSE(config.recursive);
  EXPECT_TRUE(config.masks.empty());
  EXPECT_TRUE(config.rules.empty());
}

TEST(ProjectConfig, NonAsciiTextInStringsAndCommentsIsRead) {
  std::vector<ConfigError> errors;
  // The bytes must come back just as they went in, from basic and from literal strings, though the
  // parser is given shielded text. The backslash that ends the first line of a """ string drops
  // the line break and the blanks after it, so mode is "objfpc" and the rule's name is one line,
  // as ReadRule demands.
  ProjectConfig config = ReadProjectConfig(
      "# Quellen f\xc3\xbcr \xc3\xa9t\xc3\xa9\n"
      "masks = [\"caf\xc3\xa9/*.pas\", 'd\xc3\xa9j\xc3\xa0/*.pp',\n"
      "         \"\xe3\x80\x81\xef\xb1\x86\xe3\x80\x80\"]\n"
      "mode = \"\"\"\\\n  objfpc\"\"\"\n"
      "[[forbid]]\nname = \"\"\"\\\n  \xc3\xa9-rule\"\"\"\ncycles = \"any\"\n",
      "u.toml", errors);
  EXPECT_TRUE(errors.empty()) << DescribeConfigError(errors[0]);
  EXPECT_EQ(config.masks,
            (std::vector<std::string>{"caf\xc3\xa9/*.pas",
                                      "d\xc3\xa9j\xc3\xa0/*.pp",
                                      "\xe3\x80\x81\xef\xb1\x86\xe3\x80\x80"}));
  EXPECT_EQ(config.mode, "objfpc");
  ASSERT_EQ(config.rules.size(), 1u);
  EXPECT_EQ(config.rules[0].name, "\xc3\xa9-rule");
}

TEST(ProjectConfig, DelphiWithItsVersionAndPlatform) {
  std::vector<ConfigError> errors;
  ProjectConfig config = ReadProjectConfig(
      "compiler = \"delphi\"\ncompiler-version = \"35\"\nplatform = "
      "\"Win64\"\n",
      "d.toml", errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(config.compiler, "delphi");
  // The values are kept as written: CheckValues only tries them on a scratch table.
  EXPECT_EQ(config.compiler_version, "35");
  EXPECT_EQ(config.platform, "Win64");
}

// `line` is counted from 1 in `text`, and `says` is a part of the message, not the whole of it.
struct Broken {
  const char* text;
  uint32_t line;
  const char* says;
};

class BrokenProjectConfig : public testing::TestWithParam<Broken> {};

// Only the first error is looked at, so a case may cause more. The order of reading therefore
// matters: errors from ReadOption come before those from CheckValues.
TEST_P(BrokenProjectConfig, IsAnErrorAtItsLine) {
  const Broken& b = GetParam();
  std::vector<ConfigError> errors;
  ReadProjectConfig(b.text, "p/.unitxref.toml", errors);
  // Must stop the test when there is no error, as the lines below read errors[0].
  ASSERT_FALSE(errors.empty()) << b.text;
  EXPECT_EQ(errors[0].file, "p/.unitxref.toml");
  EXPECT_EQ(errors[0].line, b.line) << errors[0].message;
  EXPECT_NE(errors[0].message.find(b.says), std::string::npos)
      << errors[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenProjectConfig,
    testing::Values(
        // Not TOML at all.
        Broken{"masks = [\"a\"\n", 1, ""},
        Broken{"\n\nrecursive = = true\n", 3, ""},
        // Non-ASCII characters where the TOML library tests for blanks
        // (they once led it into undefined behaviour), and the code
        // points this reader keeps for itself.
        Broken{"a = 1\n\xc3\xa9 = 1\n", 2, ""},
        Broken{"masks = [ \xc3\xa9 ]\n", 1, ""},
        Broken{"masks = [0*\"X\xc7\xaa\"\n", 1, ""},
        Broken{"a = 0*\xd2\x8f\n", 1, ""},
        Broken{"masks = [\"a\"]\nmode = \"\xee\x80\x80\"\n", 2,
               "Private Use Area"},
        // Unknown keys, at the top and in a rule.
        Broken{"masks = []\nrecursiv = true\n", 2, "unknown key \"recursiv\""},
        Broken{"[options]\nmasks = []\n", 1, "unknown key \"options\""},
        Broken{"[[forbid]]\nname = \"r\"\ncycles = \"any\"\nwhy = \"x\"\n", 4,
               "unknown key \"why\""},
        // Wrong types.
        Broken{"masks = \"*.pas\"\n", 1, "array of strings"},
        Broken{"unit-path = [\"a\", 3]\n", 1, "array of strings"},
        Broken{"exclude = [\"\"]\n", 1, "none empty"},
        Broken{"recursive = \"yes\"\n", 1, "true or false"},
        Broken{"target = 64\n", 1, "wants a string"},
        Broken{"forbid = \"none\"\n", 1, "[[forbid]]"},
        // Values the program does not know.
        Broken{"target = \"amiga-m68k\"\n", 1, "unknown target"},
        Broken{"mode = \"cobol\"\n", 1, "unknown mode"},
        Broken{"define = [\"9LIVES\"]\n", 1, "not a symbol name"},
        Broken{"undefine = [\"A=1\"]\n", 1, "not a symbol name"},
        Broken{"compiler = \"gpc\"\n", 1, "\"fpc\" or \"delphi\""},
        Broken{"compiler-version = \"35\"\n", 1, "need compiler"},
        Broken{"compiler = \"delphi\"\n", 1, "needs a \"compiler-version\""},
        Broken{"compiler = \"delphi\"\ncompiler-version = \"22\"\n"
               "platform = \"Win64\"\n",
               2, "Win64 needs"},
        // Rules that are neither kind, or both.
        Broken{"[[forbid]]\nname = \"r\"\nfrom = [\"A\"]\n", 1,
               "needs both from and to"},
        Broken{"[[forbid]]\nfrom = [\"A\"]\nto = [\"B\"]\n", 1, "needs a name"},
        Broken{"[[forbid]]\nname = \"r\"\nfrom = [\"A\"]\nto = [\"B\"]\n"
               "cycles = \"any\"\n",
               1, "not both"},
        Broken{"[[forbid]]\nname = \"r\"\ncycles = \"some\"\n", 3,
               "\"interface\" or \"any\""},
        Broken{"[[forbid]]\nname = \"a\tb\"\ncycles = \"any\"\n", 2,
               "without tabs"},
        Broken{"[[forbid]]\nname = \"r\"\ncycles = \"any\"\n"
               "[[forbid]]\nname = \"r\"\ncycles = \"any\"\n",
               4, "the first is at line 1"}));

}  // namespace
