// The modern reading on whole source texts: the idioms of today's Free
// Pascal and Delphi code (line comments, dotted names, "in" paths, every
// branch of a conditional, include forms and switches), the ends of
// comments and strings, the conditionals' structure, reserved words,
// nested comments, the bytes at the edges (a byte-order mark, CR line
// ends, bytes from 80h), and random texts against a plain model.
#include "scan/modern_scanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/modern_compare.h"
#include "tests/modern_model.h"
#include "tests/test_pc.h"

namespace {

// "u:" before a unit, "i:" before an include.
std::vector<std::string> Found(std::string_view text) {
  std::vector<std::string> names;
  for (const model::Name& name : ReadByProgram(text).names) {
    names.push_back((name.kind == NameKind::unit ? "u:" : "i:") + name.name);
  }
  return names;
}

struct ModernCase {
  const char* text;
  std::vector<std::string> names;
};

class ModernTable : public ::testing::TestWithParam<ModernCase> {};

std::string NameOfCase(const ::testing::TestParamInfo<ModernCase>& case_info) {
  return CaseName(case_info.index, case_info.param.text);
}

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
        // first closer when no mode directive says otherwise.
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
    NameOfCase);

// Each branch of a conditional starts where the clause stood at the
// opening; after it the clause stands where the first branch that left
// it open left it, else outside.
INSTANTIATE_TEST_SUITE_P(
    Conditionals, ModernTable,
    ::testing::Values(
        ModernCase{"uses ctypes, {$IFDEF WINDOWS} WinSock2; {$ELSE} "
                   "BaseUnix, Sockets; {$ENDIF}\nconst x = 1;",
                   {"u:ctypes", "u:WinSock2", "u:BaseUnix", "u:Sockets"}},
        ModernCase{"{$IFDEF FPC} uses A, {$ELSE} uses B, {$ENDIF} C;",
                   {"u:A", "u:B", "u:C"}},
        // Without {$ELSE} the empty branch keeps the clause open; both
        // branches closing it close it.
        ModernCase{"uses A, {$IFDEF X} B; {$ENDIF} C;", {"u:A", "u:B", "u:C"}},
        ModernCase{"uses A, {$IFDEF X} B; {$ELSE} C; {$ENDIF} D;",
                   {"u:A", "u:B", "u:C"}},
        // {$ELSEIF} is no {$ELSE}.
        ModernCase{"uses A, {$IF X} B; {$ELSEIF Y} C; {$ENDIF} D;",
                   {"u:A", "u:B", "u:C", "u:D"}},
        ModernCase{"uses A, {$IF X} B; {$ELSEIF Y} C; {$ELSE} D; {$IFEND} E;",
                   {"u:A", "u:B", "u:C", "u:D"}},
        // The first open branch counts: after "in" the string is the
        // file's, after "," it ends the clause.
        ModernCase{"uses A {$IFDEF X} in {$ELSE} , {$ENDIF} 'a.pas' B;",
                   {"u:A", "u:B"}},
        ModernCase{"uses A {$IFDEF X} , {$ELSE} in {$ENDIF} 'a.pas' B;",
                   {"u:A"}},
        ModernCase{"uses A in {$IFDEF X} 'a.pas' {$ELSE} 'b.pas' {$ENDIF}, B;",
                   {"u:A", "u:B"}},
        // Nested conditionals, both directive forms, any case.
        ModernCase{"uses A, {$IFDEF X} {$IFNDEF Y} B; {$ENDIF} {$ELSE} C; "
                   "{$ENDIF} D;",
                   {"u:A", "u:B", "u:C", "u:D"}},
        ModernCase{"uses A, (*$ifdef x*) B; (*$Else*) C, (*$EndIf*) D;",
                   {"u:A", "u:B", "u:C", "u:D"}},
        ModernCase{"uses A, {$IFOPT R+} B; {$ELSE} C; {$ENDIF} D;",
                   {"u:A", "u:B", "u:C"}},
        // An {$ELSE} or {$ENDIF} with none open is ignored; one still
        // open at the end just ends.
        ModernCase{"uses A; {$ELSE} B; {$ENDIF} C; uses D;", {"u:A", "u:D"}},
        ModernCase{"{$IFDEF X} uses A, {$IFDEF Y} B", {"u:A", "u:B"}},
        // Words that only begin like a conditional's are none.
        ModernCase{"uses A; {$IFDEFX} {$ELSEX} B; {$ENDIFX}", {"u:A"}}),
    NameOfCase);

// A reserved word ends a clause, and the pass goes on from it.
INSTANTIATE_TEST_SUITE_P(
    ReservedWords, ModernTable,
    ::testing::Values(
        ModernCase{"uses SysUtils,\n Classes\n{$I more.inc}\nconst flip_y = "
                   "true;",
                   {"u:SysUtils", "u:Classes", "i:more.inc"}},
        ModernCase{"uses A begin uses B; end.", {"u:A", "u:B"}},
        ModernCase{"uses A\nIMPLEMENTATION\nuses B;", {"u:A", "u:B"}},
        ModernCase{"uses A Inline B;", {"u:A"}},
        // "in" after a name is the file's, after "," it ends the clause.
        ModernCase{"uses A in 'a.pas', in 'b.pas' B;", {"u:A"}},
        // Words the compiler takes as names stay names.
        ModernCase{"uses absolute, self, on, out, reintroduce, generic;",
                   {"u:absolute", "u:self", "u:on", "u:out", "u:reintroduce",
                    "u:generic"}},
        // A dotted name is never a reserved word.
        ModernCase{"uses Unit.Type, A;", {"u:Unit.Type", "u:A"}}),
    NameOfCase);

// Comments nest after {$MODE FPC} or {$MODE OBJFPC} or the mode switch,
// in reading order whatever branch the directive stands in.
INSTANTIATE_TEST_SUITE_P(
    NestedComments, ModernTable,
    ::testing::Values(
        ModernCase{"{$mode objfpc}\nunit u;\n{ outer { inner } uses "
                   "nestfake; }\ninterface uses sysutils;",
                   {"u:sysutils"}},
        ModernCase{"unit u;\n{ outer { inner } uses nestfake; }\ninterface "
                   "uses sysutils;",
                   {"u:nestfake", "u:sysutils"}},
        ModernCase{"(*$MODE FPC*) (* a (* b *) uses X; *) uses Y;", {"u:Y"}},
        // "(*)" inside closes a level; the two forms do not count each
        // other.
        ModernCase{"{$mode objfpc} (* a (*) uses X; *)", {"u:X"}},
        ModernCase{"{$mode objfpc} (* a (**) uses X; *) uses Y;", {"u:Y"}},
        ModernCase{"{$mode objfpc} { a (* } uses X; (* { *) uses Y;",
                   {"u:X", "u:Y"}},
        // A directive nests as a comment does but for "(*$", which ends at
        // its first "*)"; an inner opener makes no directive.
        ModernCase{"{$mode objfpc} {$I a{b}.inc} uses X;",
                   {"i:a{b}.inc", "u:X"}},
        ModernCase{"{$mode objfpc} (*$I a.inc (* b *) uses X;",
                   {"i:a.inc (* b", "u:X"}},
        ModernCase{"{$mode objfpc} { {$I inner.inc} (*$I other.inc*) } uses X;",
                   {"u:X"}},
        // Other modes, later modes and the mode switch.
        ModernCase{"{$MODE DELPHI} { a { b } uses X; }", {"u:X"}},
        ModernCase{"{$mode objfpc} {$mode tp} { a { b } uses X; }", {"u:X"}},
        ModernCase{"{$IFDEF FPC} {$mode objfpc} {$ENDIF} { a { b } uses X; }",
                   {}},
        ModernCase{"{$IFDEF FPC} {$mode objfpc} {$ELSE} {$mode delphi} "
                   "{$ENDIF} { a { b } uses X; }",
                   {"u:X"}},
        ModernCase{"{$modeswitch nestedcomments} { a { b } uses X; }", {}},
        ModernCase{"{$modeswitch NestedComments+} { a { b } uses X; }", {}},
        ModernCase{"{$modeswitch nestedcomments on} { a { b } uses X; }", {}},
        ModernCase{"{$mode objfpc} {$modeswitch nestedcomments-} { a { b } "
                   "uses X; }",
                   {"u:X"}},
        ModernCase{"{$mode objfpc} {$modeswitch nestedcomments OFF} { a { b } "
                   "uses X; }",
                   {"u:X"}},
        // A toggle the compiler refuses changes nothing.
        ModernCase{"{$mode objfpc} {$modeswitch nestedcomments - } { a { b } "
                   "uses X; }",
                   {}},
        ModernCase{"{$modeobjfpc} {$mode} { a { b } uses X; }", {"u:X"}},
        // Unclosed nested comments run to the end.
        ModernCase{"{$mode objfpc} { a { b } uses X;", {}},
        ModernCase{"{$mode objfpc} (* a (* b *) uses X;", {}}),
    NameOfCase);

// The bytes at the edges: a byte-order mark, directive words in ASCII,
// "uses" after a ".", CR line ends.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ModernTable,
    ::testing::Values(
        ModernCase{"\xEF\xBB\xBFuses BomFirst;", {"u:BomFirst"}},
        ModernCase{"\xEF\xBB\xBF{$I first.inc}", {"i:first.inc"}},
        // Anywhere else the mark's bytes belong to a word.
        ModernCase{"x \xEF\xBB\xBFuses A; uses B;", {"u:B"}},
        ModernCase{"{$I\xE9tude.inc} {$INCLUDE\xC3\xA9.inc}",
                   {"i:\xE9tude.inc", "i:\xC3\xA9.inc"}},
        ModernCase{"uses \xE9" "A, B\xFF;", {"u:\xE9" "A", "u:B\xFF"}},
        // After a "." with only blanks between, "uses" opens no clause; a
        // comment between is no blank.
        ModernCase{"x := y. uses A; y.\n uses B; z.\r\n\tuses C; &uses D;",
                   {}},
        ModernCase{"x := y.{c} uses A; y.(*c*)uses B;", {"u:A", "u:B"}},
        // "//" ends at CR as well as LF.
        ModernCase{"unit x;\r// c\ruses CrA;\r", {"u:CrA"}},
        ModernCase{"uses A, // B\r C;", {"u:A", "u:C"}}),
    NameOfCase);

// What a file declares, the section each name stands in, its line, and a
// unit's "in" path: each text with the reading's description of it (see
// Describe: the header, then a name a line).
TEST(ReadModernSource, FindsTheHeaderSectionsLinesAndPaths) {
  struct Case {
    const char* text;
    const char* described;
  } cases[] = {
      {"unit A;\ninterface\nuses B, C in 'c.pas';\nimplementation\nuses D;"
       "\n{$I x.inc}\nend.",
       "A (unit)\nu:B 3 interface\nu:C 3 interface in 'c.pas'\n"
       "u:D 5 implementation\ni:x.inc 6 implementation\n"},
      // CR LF and lone CR end a line once each.
      {"program P;\r\nuses\r\n  Forms,\r\n  Main in 'src\\Main.pas' "
       "{Form1};",
       "P (program)\nu:Forms 3 uses\nu:Main 4 uses in 'src\\Main.pas'\n"},
      {"unit U;\r\rinterface\ruses A;", "U (unit)\nu:A 4 interface\n"},
      {"{$mode objfpc}\nLIBRARY My.Lib;\nuses X;",
       "My.Lib (library)\nu:X 3 uses\n"},
      // A package's clauses; an include in a clause stands in its section.
      {"package Pkg;\nrequires\n  rtl, vcl;\ncontains\n  U1 in 'u1.pas',\n"
       "  {$I more.inc} U2;\nend.",
       "Pkg (package)\nu:rtl 3 requires\nu:vcl 3 requires\n"
       "u:U1 5 contains in 'u1.pas'\ni:more.inc 6 contains\n"
       "u:U2 6 contains\n"},
      // Without a header, names before "implementation" take their
      // includer's section; an include before the header too.
      {"uses A;\nimplementation\nuses B;",
       " (external)\nu:A 1 ~interface\nu:B 3 implementation\n"},
      {"{$I first.inc} unit U; uses A;",
       "U (unit)\ni:first.inc 1 ~interface\nu:A 1 interface\n"},
      // Only the first words make a header, comments aside.
      {"{ unit Fake; } // program No\nunit Real;", "Real (unit)\n"},
      {"x := 1; unit A;", " (external)\n"},
      {"unit ;", " (external)\n"},
      {"unit begin uses A;", " (external)\nu:A 1 ~interface\n"},
      {"package := 1; requires A;", " (external)\n"},
      {"Unit.X", " (external)\n"},
      // "implementation" only as a word of the text; "requires" and
      // "contains" only in a package.
      {"unit U; uses A; { implementation } x.implementation; "
       "&implementation; s := 'implementation'; uses B;",
       "U (unit)\nu:A 1 interface\nu:B 1 interface\n"},
      {"unit U; requires A; contains B;", "U (unit)\n"},
      {"program P; implementation uses A;", "P (program)\nu:A 1 uses\n"},
      // The first string after "in" is the path, and only a unit recorded
      // takes one.
      {"uses A in {$IFDEF X} 'a.pas' {$ELSE} 'b.pas' {$ENDIF};",
       " (external)\nu:A 1 ~interface in 'a.pas'\n"},
      {"uses A, System in 'sys.pas', B in 'unclosed",
       " (external)\nu:A 1 ~interface\nu:B 1 ~interface in 'unclosed'\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(ReadByProgram(c.text)), c.described) << c.text;
  }
}

// Every reserved word of the model ends a clause after a name and after a
// comma; "in" is the one that after a name keeps its own meaning.
TEST(ReadModernSource, EveryReservedWordEndsAClause) {
  for (const char* word :
       {"and", "array", "as", "asm", "begin", "bitpacked", "case", "class",
        "const", "constructor", "cppclass", "destructor", "dispinterface",
        "div", "do", "downto", "else", "end", "except", "exports", "file",
        "finalization", "finally", "for", "function", "goto", "if",
        "implementation", "inherited", "initialization", "inline",
        "interface", "is", "label", "library", "mod", "nil", "not", "object",
        "of", "operator", "or", "otherwise", "packed", "procedure", "program",
        "property", "raise", "record", "repeat", "resourcestring", "return",
        "set", "shl", "shr", "string", "then", "threadvar", "to", "try",
        "type", "unit", "univ", "until", "var", "while", "with", "xor"}) {
    ASSERT_TRUE(model::Reserved(word)) << word;
    std::string upper(word);
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(Found(std::string("uses A ") + word + " B;"),
              std::vector<std::string>{"u:A"})
        << word;
    EXPECT_EQ(Found("uses A, " + upper + ", B;"),
              std::vector<std::string>{"u:A"})
        << upper;
  }
  EXPECT_EQ(Found("uses A, in, B;"), std::vector<std::string>{"u:A"});
}

// Long texts with the interesting bytes at every offset of the sixteen that
// the pass looks at together, and random texts from the bytes that matter:
// the pass agrees with the plain model byte for byte.
TEST(ReadModernSource, AgreesWithThePlainModel) {
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {
      "uses ", "USES ", "uses", "u", "s", "us", " ", "\n", "\r", ",", ";",
      ".", "&", "'", "''", "{", "}", "{$", "(*", "*)", "(*$", "(", ")", "*",
      "/", "//", "A", "Ab.Cd", "in", " in ", "i", "I ", "INCLUDE ", "+",
      "-", "%", "x.inc", "\x82", "\xC3\xBC", "system", "0", "_", "=", "#",
      "{$IFDEF X}", "{$ELSE}", "{$ENDIF}", "(*$IF Y*)", "{$ELSEIF Z}",
      "(*$ifend*)", "{$mode objfpc}", "{$MODE DELPHI}",
      "{$modeswitch nestedcomments-}", "(*)", "const ", "begin", "\xE9",
      "\xEF\xBB\xBF", "unit ", "Program ", "library ", "package ",
      "implementation", "IMPLEMENTATION ", "requires ", "Contains ", "im",
      "re", "co", "\r\n", "{$I a.inc}"};
  // Texts that begin with a header, or with what only looks like one.
  const std::vector<std::string> starts = {
      "", "unit U; ", "unit A.B;\n", "package P;\r\n", "program X; ",
      "library L ", "{$mode objfpc}\nunit M; interface ", "unit ;",
      "unit begin ", "package ", "Unit\n{c} Far.Name "};
  std::uniform_int_distribution<size_t> pick_start(0, starts.size() - 1);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 120);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    if (round % 8 == 0) text = "\xEF\xBB\xBF";  // a byte-order mark first
    text += starts[pick_start(random)];
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    model::Source expected = model::ReadModernSource(text);
    model::Source found = ReadByProgram(text);
    ASSERT_EQ(found, expected) << "text: " << text << "\nprogram:\n"
                               << Describe(found) << "model:\n"
                               << Describe(expected);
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
