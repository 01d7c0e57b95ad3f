// The modern reading under one configuration: each directive form decides
// what is read (taken, skipped, or undecided and read as every branch is,
// its names marked), the uses clause runs on through text not read, modes
// nest comments only where they are read, and random texts under several
// configurations against the plain model.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "config/predefines.h"
#include "scan/modern_scanner.h"
#include "tests/modern_compare.h"
#include "tests/modern_model.h"
#include "tests/test_pc.h"

namespace {

// Free Pascal for Linux on x86-64, DEBUG defined, VALUE=3 (a macro value).
struct LinuxDebug {
  LinuxDebug() {
    std::string error;
    DefineFreePascalTarget("linux-x86_64", symbols, error);
    DefineSymbol(symbols, "DEBUG");
    DefineSymbol(symbols, "VALUE", "3");
    config.symbols = &symbols;
    config.mode = "fpc";
  }
  SymbolTable symbols;
  ModernConfiguration config;
};

// "u:" before a unit, "i:" before an include, "?" after a conditional one.
std::vector<std::string> Found(std::string_view text,
                               const ModernConfiguration& config) {
  std::vector<std::string> names;
  for (const model::Name& name : ReadByProgram(text, &config).names) {
    names.push_back((name.kind == NameKind::unit ? "u:" : "i:") + name.name +
                    (name.conditional ? "?" : ""));
  }
  return names;
}

struct ConfiguredCase {
  const char* text;
  std::vector<std::string> names;
};

class ConfiguredTable : public ::testing::TestWithParam<ConfiguredCase> {};

std::string NameOfCase(const ::testing::TestParamInfo<ConfiguredCase>& info) {
  return CaseName(info.index, info.param.text);
}

TEST_P(ConfiguredTable, ReadsWhatTheCompilerReads) {
  LinuxDebug linux;
  const ConfiguredCase& c = GetParam();
  EXPECT_EQ(Found(c.text, linux.config), c.names) << "source: " << c.text;
  // The plain model agrees, name by name.
  EXPECT_EQ(ReadByProgram(c.text, &linux.config),
            model::ReadModernSource(c.text, &linux.config))
      << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    DirectiveForms, ConfiguredTable,
    ::testing::Values(
        ConfiguredCase{"uses {$IFDEF LINUX} BaseUnix {$ELSE} Windows {$ENDIF};",
                       {"u:BaseUnix"}},
        ConfiguredCase{"uses {$IFNDEF LINUX} Windows, {$ENDIF} SysUtils;",
                       {"u:SysUtils"}},
        ConfiguredCase{"uses (*$IFDEF WINDOWS*) Windows (*$ELSE*) Unix "
                       "(*$ENDIF*);",
                       {"u:Unix"}},
        ConfiguredCase{"uses {$IF defined(UNIX) and not defined(DARWIN)} A "
                       "{$ELSEIF defined(WINDOWS)} B {$ELSE} C {$IFEND};",
                       {"u:A"}},
        ConfiguredCase{"uses {$IF defined(WINDOWS)} A {$ELSEIF "
                       "defined(LINUX)} B {$ELSE} C {$ENDIF};",
                       {"u:B"}},
        ConfiguredCase{"uses {$IF undefined(WINDOWS)} A {$ENDIF} ;", {"u:A"}},
        // Nested: the inner conditional of a branch not read is not read.
        ConfiguredCase{"uses {$IFDEF WINDOWS} {$IFDEF DEBUG} A {$ELSE} B "
                       "{$ENDIF} {$ELSE} {$IFDEF DEBUG} C {$ELSE} D {$ENDIF} "
                       "{$ENDIF};",
                       {"u:C"}},
        // Defines and undefines of the text, where they are read.
        ConfiguredCase{"{$DEFINE MINE} {$IFDEF WINDOWS} {$DEFINE NOT_ME} "
                       "{$ENDIF} uses {$IFDEF MINE} A, {$ENDIF} {$IFDEF "
                       "NOT_ME} B, {$ENDIF} C;",
                       {"u:A", "u:C"}},
        ConfiguredCase{"{$UNDEF DEBUG} uses {$IFDEF DEBUG} A {$ELSE} B "
                       "{$ENDIF};",
                       {"u:B"}},
        // A switch set in the text decides {$IFOPT}; one never set cannot.
        ConfiguredCase{"{$R+} uses {$IFOPT R+} A {$ELSE} B {$ENDIF};",
                       {"u:A"}},
        ConfiguredCase{"uses {$IFOPT Q+} A {$ELSE} B {$ENDIF};",
                       {"u:A?", "u:B?"}},
        // Expressions: versions, values, arithmetic, macros.
        ConfiguredCase{"uses {$IF FPC_FULLVERSION >= 30200} New {$ELSE} Old "
                       "{$ENDIF};",
                       {"u:New"}},
        ConfiguredCase{"uses {$IF (VALUE * 2 + 1 = 7) xor false} A {$ENDIF};",
                       {"u:A"}},
        ConfiguredCase{"{$MACRO ON} {$DEFINE LEVEL := 2} uses {$IF LEVEL > 1} "
                       "Deep {$ELSE} Shallow {$ENDIF};",
                       {"u:Deep"}},
        // What the sources cannot decide: every branch, marked.
        ConfiguredCase{"uses {$IF declared(TFoo)} A {$ELSE} B {$ENDIF}, C;",
                       {"u:A?", "u:B?", "u:C"}},
        ConfiguredCase{"uses {$IF SizeOf(Pointer) = 8} A, {$ENDIF} B;",
                       {"u:A?", "u:B"}},
        // A symbol that an undecided branch may define is undecided after.
        ConfiguredCase{"{$IF declared(X)} {$DEFINE MAYBE} {$ENDIF} uses "
                       "{$IFDEF MAYBE} A {$ELSE} B {$ENDIF};",
                       {"u:A?", "u:B?"}},
        // A branch surely taken after an undecided one may not be read.
        ConfiguredCase{"uses {$IF declared(X)} A {$ELSEIF defined(LINUX)} B "
                       "{$ELSE} C {$ENDIF};",
                       {"u:A?", "u:B?"}},
        // Includes are recorded where they are read only.
        ConfiguredCase{"{$IFDEF WINDOWS} {$I win.inc} {$ELSE} {$I unix.inc} "
                       "{$ENDIF}",
                       {"i:unix.inc"}},
        // The clause runs on through text not read, as the compiler sees
        // no text there at all.
        ConfiguredCase{"uses A, {$IFDEF WINDOWS} W; procedure X; {$ENDIF} B;",
                       {"u:A", "u:B"}},
        ConfiguredCase{"{$IFDEF LINUX} uses A, {$ELSE} uses B, {$ENDIF} C;",
                       {"u:A", "u:C"}},
        // A "uses" inside text not read opens nothing, nor does a header.
        ConfiguredCase{"{$IFDEF WINDOWS} uses W; {$ENDIF} x := 1;", {}},
        // In Free Pascal's own mode, the compiler's start, comments nest;
        // a {$MODE} in text not read changes nothing.
        ConfiguredCase{"{ a { b } uses Hidden; } uses Seen;", {"u:Seen"}},
        ConfiguredCase{"{$IFDEF WINDOWS} {$MODE DELPHI} {$ENDIF} { a { b } "
                       "uses Hidden; } uses Seen;",
                       {"u:Seen"}},
        ConfiguredCase{"{$MODE DELPHI} { a { b } uses Shown; } uses Seen;",
                       {"u:Shown", "u:Seen"}},
        // Text not read still has its comments and strings: a directive
        // inside them is none.
        ConfiguredCase{"{$IFDEF WINDOWS} s := '{$ENDIF}'; // {$ENDIF}\n "
                       "{ {$ENDIF} } {$ENDIF} uses After;",
                       {"u:After"}}),
    NameOfCase);

TEST(ConfiguredReading, WithoutAConfigurationEveryBranchAsBefore) {
  const char* text =
      "uses {$IFDEF LINUX} A {$ELSE} B {$ENDIF}, {$IF declared(X)} C, "
      "{$ENDIF} D;";
  std::vector<std::string> names;
  for (const model::Name& name : ReadByProgram(text).names) {
    EXPECT_FALSE(name.conditional);
    names.push_back(name.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST(ConfiguredReading, DelphiReadsItsOwnSymbolsAndNeverNests) {
  SymbolTable symbols;
  std::string error;
  ASSERT_TRUE(DefineDelphi("35", "Win64", symbols, error)) << error;
  ModernConfiguration delphi{&symbols, Dialect::delphi, ""};
  EXPECT_EQ(Found("uses {$IF CompilerVersion >= 23.0} System.SysUtils "
                  "{$ELSE} SysUtils {$IFEND}, {$IFDEF WIN64} Win64Only "
                  "{$ENDIF}; { a { b } uses Shown; }",
                  delphi),
            (std::vector<std::string>{"u:System.SysUtils", "u:Win64Only",
                                      "u:Shown"}));
}

TEST(ConfiguredReading, ImplicitUnitsByModeAndCompiler) {
  LinuxDebug linux;
  ModernConfiguration config = linux.config;
  config.implicit = true;
  config.mode = "";
  struct Case {
    const char* text;
    Dialect dialect;
    std::vector<std::string> names;
  } cases[] = {
      {"unit A; interface uses B; end.", Dialect::free_pascal,
       {"u:System", "u:B"}},
      {"unit A; {$mode objfpc} interface uses B; end.", Dialect::free_pascal,
       {"u:System", "u:ObjPas", "u:B"}},
      {"program P; {$mode delphi} begin end.", Dialect::free_pascal,
       {"u:System", "u:ObjPas"}},
      {"{$IF declared(X)} {$mode objfpc} {$ENDIF} library L; uses B;",
       Dialect::free_pascal, {"u:System", "u:ObjPas?", "u:B"}},
      {"unit A; interface uses B;", Dialect::delphi,
       {"u:System", "u:SysInit", "u:B"}},
      // An include, a fragment or a package has none.
      {"uses B;", Dialect::free_pascal, {"u:B"}},
      {"package K; requires rtl;", Dialect::delphi, {"u:rtl"}},
  };
  for (const Case& c : cases) {
    config.dialect = c.dialect;
    EXPECT_EQ(Found(c.text, config), c.names) << c.text;
    EXPECT_EQ(ReadByProgram(c.text, &config),
              model::ReadModernSource(c.text, &config))
        << c.text;
  }
  for (const model::Name& name :
       ReadByProgram("unit A; uses B;", &config).names) {
    EXPECT_EQ(name.section, name.name == "B" ? UseSection::interface_
                                             : UseSection::implicit);
  }
}

// Include files from a table, each found under its own name.
struct TableIncludes {
  std::map<std::string, std::string> files;
  IncludeReader reader = [this](std::string_view, std::string_view name,
                                std::string& path,
                                IncludeText& text) {
    auto found = files.find(std::string(name));
    if (found == files.end()) return false;
    path = found->first;
    text = std::make_shared<const pc::FileBytes>(found->second.begin(),
                                                 found->second.end());
    return true;
  };
};

TEST(ConfiguredReading, IncludesAreReadInPlace) {
  LinuxDebug linux;
  TableIncludes includes;
  includes.files = {
      {"defs.inc", "{$DEFINE FAST}"},
      {"list.inc", "Listed, {$IFDEF FAST} Quick, {$ENDIF} {$I inner.inc}"},
      {"inner.inc", "\xEF\xBB\xBFInner, {$I empty.inc}"},
      {"empty.inc", ""},
      {"loop.inc", "uses Looped; {$I loop2.inc}"},
      {"loop2.inc", "{$I loop.inc}"},
  };
  ModernConfiguration config = linux.config;
  config.includes = &includes.reader;
  ModernSource source;
  std::string text =
      "unit U;\ninterface\n{$I defs.inc}\nuses {$IFDEF FAST} Fast, {$ENDIF}\n"
      "  {$I list.inc} {$I missing.inc} Last;\nimplementation\n{$I "
      "loop.inc}\nend.";
  ReadModernSource(text, source, &config, "u.pas");
  std::vector<std::string> names;
  for (const ModernName& name : source.names) {
    names.push_back((name.kind == NameKind::unit ? "u:" : "i:") +
                    std::string(name.name) + "@" + std::to_string(name.line) +
                    (name.followed ? "+" : ""));
  }
  // The include's defines count after it; its names take the line of the
  // outermost directive; one not found is recorded and not followed.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "i:defs.inc@3+", "u:Fast@4", "i:list.inc@5+",
                       "u:Listed@5", "u:Quick@5", "i:inner.inc@5+",
                       "u:Inner@5", "i:empty.inc@5+", "i:missing.inc@5",
                       "u:Last@5",
                       "i:loop.inc@7+", "u:Looped@7", "i:loop2.inc@7+",
                       "i:loop.inc@7+"}));
  EXPECT_EQ(source.problems,
            (std::vector<std::string>{
                "a cycle of includes: u.pas -> loop.inc -> loop2.inc -> "
                "loop.inc"}));
  EXPECT_EQ(source.names[10].section, UseSection::implementation);

  // Nesting deeper than 64 stops at the 65th, and the rest is read.
  TableIncludes deep;
  for (int level = 0; level < 70; ++level) {
    deep.files["d" + std::to_string(level) + ".inc"] =
        "{$I d" + std::to_string(level + 1) + ".inc}";
  }
  config.includes = &deep.reader;
  ReadModernSource("{$I d0.inc} uses After;", source, &config, "deep.pas");
  ASSERT_EQ(source.problems.size(), 1u);
  EXPECT_EQ(source.problems[0].substr(0, 54),
            "includes nested deeper than 64: deep.pas -> d0.inc -> ");
  EXPECT_TRUE(source.problems[0].ends_with("d63.inc -> d64.inc"))
      << source.problems[0];
  EXPECT_EQ(source.names.back().name, "After");
}

TEST(ConfiguredReading, ExplainSaysWhyEachUseIsReadOrNot) {
  LinuxDebug linux;
  ModernConfiguration config = linux.config;
  config.explain = "windows";
  ModernSource source;
  ReadModernSource(
      "unit U; interface uses\n"
      "{$IFDEF UNIX}\n  {$IFDEF DEBUG} Windows, {$ENDIF}\n"
      "{$ELSEIF declared(X)} Windows,\n{$ELSE} Windows,\n{$ENDIF}\n"
      "{$IFDEF WINDOWS} Windows, {$ENDIF} Windows;\n",
      source, &config);
  EXPECT_EQ(source.explained,
            (std::vector<std::string>{
                "3: Windows: read",
                "  line 2: {$IFDEF UNIX}: taken: defined(UNIX) = true",
                "  line 3: {$IFDEF DEBUG}: taken: defined(DEBUG) = true",
                "4: Windows: not read",
                "  line 4: {$ELSEIF declared(X)}: skipped: the branch at "
                "line 2 is read",
                "5: Windows: not read",
                "  line 5: {$ELSE}: skipped: the branch at line 2 is read",
                "7: Windows: not read",
                "  line 7: {$IFDEF WINDOWS}: skipped: defined(WINDOWS) = "
                "false",
                "7: Windows: read, in no conditional"}));
  // Only the unit asked about, and nothing without the question.
  config.explain = "";
  ReadModernSource("uses {$IFDEF UNIX} Windows {$ENDIF};", source, &config);
  EXPECT_TRUE(source.explained.empty());
}

// Random texts of the directives' and clauses' pieces, under configurations
// that decide some of their symbols and not others.
TEST(ConfiguredReading, RandomTextsAgreeWithTheModel) {
  const std::vector<std::string> pieces = {
      "uses ", "A", "B.C", ", ", "; ", " in 'x.pas'", "{$IFDEF LINUX}",
      "{$IFDEF WINDOWS}", "{$IFNDEF DEBUG}", "{$IF declared(X)}",
      "{$IF FPC_FULLVERSION > 30000}", "{$ELSE}", "{$ELSEIF defined(UNIX)}",
      "{$ENDIF}", "{$IFEND}", "{$DEFINE WINDOWS}", "{$UNDEF LINUX}",
      "{$I a.inc}", "(*$IFDEF LINUX*)", "{$MODE DELPHI}", "{$MODE OBJFPC}",
      "{ { x } uses Q; }", "(* (* *) uses R; *)", "'{$ENDIF}'", "// {$ELSE}\n",
      "\n", "unit U; ", "implementation ", "begin ", "{$IFOPT R+}", "{$R-}",
      "program P; ", "package K; ", "requires "};
  LinuxDebug linux;
  SymbolTable delphi_symbols;
  std::string error;
  DefineDelphi("24", "Win32", delphi_symbols, error);
  const ModernConfiguration configs[] = {
      linux.config,
      {&linux.symbols, Dialect::free_pascal, "", true},
      {&delphi_symbols, Dialect::delphi, "", true}};
  std::mt19937 random(25);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    int count = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    const ModernConfiguration& config = configs[round % 3];
    model::Source expected = model::ReadModernSource(text, &config);
    model::Source observed = ReadByProgram(text, &config);
    ASSERT_EQ(observed, expected) << text << "\nprogram:\n"
                                  << Describe(observed) << "model:\n"
                                  << Describe(expected);
  }
}

}  // namespace
