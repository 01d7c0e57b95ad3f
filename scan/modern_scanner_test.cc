// The modern reading on whole source texts: the idioms of today's Free
// Pascal and Delphi code (line comments, dotted names, "in" paths, every
// branch of a conditional, include forms and switches), the ends of
// comments and strings, and random texts against a plain model.
#include "scan/modern_scanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/modern_model.h"
#include "tests/test_pc.h"

namespace {

// "u:" before a unit, "i:" before an include.
std::vector<std::string> Found(std::string_view text) {
  std::vector<std::string> names;
  ReadModernSource(text, [&](NameKind kind, std::string_view name) {
    names.push_back((kind == NameKind::unit ? "u:" : "i:") + std::string(name));
  });
  return names;
}

struct ModernCase {
  const char* text;
  std::vector<std::string> names;
};

class ModernTable : public ::testing::TestWithParam<ModernCase> {};

TEST_P(ModernTable, FindsTheNamesInTextOrder) {
  EXPECT_EQ(Found(GetParam().text), GetParam().names)
      << "source: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Idioms, ModernTable,
    ::testing::Values(
        ModernCase{"unit A; interface uses SysUtils, Classes; implementation "
                   "uses Math; end.",
                   {"u:SysUtils", "u:Classes", "u:Math"}},
        // Dotted unit names, and the file of a program's unit.
        ModernCase{"uses System.SysUtils, Vcl.Forms;",
                   {"u:System.SysUtils", "u:Vcl.Forms"}},
        ModernCase{"program P; uses Forms, Main in 'Main.pas' {MainForm}, "
                   "Unit2 in 'sub\\Unit2.pas';",
                   {"u:Forms", "u:Main", "u:Unit2"}},
        // Every branch of a conditional is read; names need no comma when a
        // directive stands between them.
        ModernCase{"uses {$IFDEF FPC} fgl {$ELSE} Generics.Collections "
                   "{$ENDIF};",
                   {"u:fgl", "u:Generics.Collections"}},
        ModernCase{"{$IFDEF UNIX} uses BaseUnix; {$ELSE} uses Windows; "
                   "{$ENDIF}",
                   {"u:BaseUnix", "u:Windows"}},
        ModernCase{"{$IFDEF A}{$IFDEF B} uses X; {$ENDIF} uses Y; {$ENDIF}",
                   {"u:X", "u:Y"}},
        ModernCase{"{$IF DEFINED(A)} uses X; {$IFEND} uses Y;",
                   {"u:X", "u:Y"}},
        // Comments: "//" to the end of the line, braces and (* *) to their
        // first closer, not nested.
        ModernCase{"uses A, // B,\n C;", {"u:A", "u:C"}},
        ModernCase{"// uses X;\nuses Y;", {"u:Y"}},
        ModernCase{"{ uses X; } (* uses Y; *) uses Z;", {"u:Z"}},
        ModernCase{"{ a { b } uses X; }", {"u:X"}},
        ModernCase{"(* a (* b *) uses X; *)", {"u:X"}},
        ModernCase{"{ uses X;", {}},
        ModernCase{"(* uses X;", {}},
        ModernCase{"uses A {$IFDEF X}, B{$ENDIF} (* C *);", {"u:A", "u:B"}},
        // Strings end at their quote or at the end of the line.
        ModernCase{"s := 'uses X;'; uses Y;", {"u:Y"}},
        ModernCase{"s := 'it''s; uses X'; uses Y;", {"u:Y"}},
        ModernCase{"s := 'open\nuses Y;", {"u:Y"}},
        ModernCase{"s := '{'; uses Y; t := '}';", {"u:Y"}},
        // Only the whole word, in any case, not a member or escaped.
        ModernCase{"USES A; Uses B; uSeS C;", {"u:A", "u:B", "u:C"}},
        ModernCase{"myuses A; usesx B; x.uses C; x. uses D; &uses E; "
                   "uses F;",
                   {"u:F"}},
        ModernCase{"property Uses: Integer; uses := 1;", {}},
        // Any other token ends a clause there; ";" ends it too.
        ModernCase{"uses A, B C;", {"u:A", "u:B", "u:C"}},
        ModernCase{"uses A, 'x' B;", {"u:A"}},
        ModernCase{"uses A = 1; B;", {"u:A"}},
        ModernCase{"uses ;", {}},
        ModernCase{"uses", {}},
        ModernCase{"uses A", {"u:A"}},
        // System and SysInit go without saying.
        ModernCase{"uses System, SysInit, SYSTEM, sysutils;",
                   {"u:sysutils"}},
        // Includes: I and INCLUDE, braces or (*$ *), the name trimmed and
        // unquoted; switches and %macros% are none.
        ModernCase{"{$I defs.inc} {$INCLUDE 'my file.inc'} (*$I other.inc*) "
                   "{$i  spaced.inc  }",
                   {"i:defs.inc", "i:my file.inc", "i:other.inc",
                    "i:spaced.inc"}},
        ModernCase{"{$I+} {$I-} {$I+,R-} {$I %DATE%} {$INCLUDE %FPCTARGET%} "
                   "{$I} {$IFDEF X} {$IOCHECKS OFF} {$IMPLICITEXCEPTIONS OFF}",
                   {}},
        ModernCase{"{$I \"quoted.inc\"}", {"i:quoted.inc"}},
        ModernCase{"uses A, {$I more.inc} B;", {"u:A", "i:more.inc", "u:B"}},
        ModernCase{"{$I ../common/types.inc}", {"i:../common/types.inc"}},
        // UTF-8 identifiers stay whole.
        ModernCase{"uses Ünits, Straße;", {"u:Ünits", "u:Straße"}},
        ModernCase{"", {}}),
    [](const ::testing::TestParamInfo<ModernCase>& case_info) {
      return CaseName(case_info.index, case_info.param.text);
    });

// Long texts with the interesting bytes at every offset of the sixteen that
// the pass looks at together, and random texts from the bytes that matter:
// the pass agrees with the plain model byte for byte.
TEST(ReadModernSource, AgreesWithThePlainModel) {
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {
      "uses ", "USES ", "uses", "u", "s", "us", " ", "\n", "\r", ",", ";",
      ".", "&", "'", "''", "{", "}", "{$", "(*", "*)", "(*$", "(", ")", "*",
      "/", "//", "A", "Ab.Cd", "in", " in ", "i", "I ", "INCLUDE ", "+",
      "-", "%", "x.inc", "\x82", "\xC3\xBC", "system", "0", "_", "=", "#"};
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 120);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    std::vector<std::string> model;
    model::ReadModernSource(text, [&](NameKind kind, std::string_view name) {
      model.push_back((kind == NameKind::unit ? "u:" : "i:") +
                      std::string(name));
    });
    ASSERT_EQ(Found(text), model) << "text: " << text;
  }
}

TEST(ModernKey, FoldsAsciiCaseAndKeepsKindsApart) {
  std::string a, b, c;
  ModernKey(NameKind::unit, "SysUtils", a);
  ModernKey(NameKind::unit, "SYSUTILS", b);
  ModernKey(NameKind::include, "sysutils", c);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  ModernKey(NameKind::unit, "Ü", b);
  EXPECT_EQ(b.substr(1), "Ü");  // only ASCII letters fold
}

}  // namespace
