// The report forms for the modern reading and for other programs: the
// modern text layout, JSON (valid UTF-8 whatever the bytes) and the
// Graphviz graph (valid for dot whatever the names hold).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "report/classic_report.h"
#include "report/dot_report.h"
#include "report/json_report.h"
#include "report/modern_report.h"
#include "report/quoted_text.h"
#include "report/report_forms.h"
#include "report/tsv_report.h"
#include "report/unit_dot_report.h"
#include "report/unit_json_report.h"
#include "report/units_report.h"
#include "store/usage_store.h"
#include "tests/test_pc.h"

namespace {

// What a form writes to its sink.
std::string Written(void (*write)(const ReportInput& input, ReportSink& sink),
                    Reading reading) {
  return WrittenBy(write, reading).text;
}

void Modern(std::string_view file, std::string_view name,
            NameKind kind = NameKind::unit) {
  std::string key(kind == NameKind::unit ? "u" : "i");
  for (char c : name) key += static_cast<char>(std::tolower(c));
  RecordKeyedUsage(file, key, name, kind);
}

TEST(ModernReport, NamesAsFirstWrittenSortedWithoutCaseFilesInScanOrder) {
  TestPc pc;
  Modern("z.pas", "SysUtils");
  Modern("z.pas", "classes");
  Modern("a.pas", "SYSUTILS");  // the same name; shown as first written
  Modern("a.pas", "defs.inc", NameKind::include);
  EXPECT_EQ(Written(WriteModernReport, Reading::modern),
            "classes  used by: z.pas\n"
            "defs.inc used by: a.pas\n"
            "SysUtils used by: z.pas a.pas\n");
}

TEST(ModernReport, WrapsWithinColumn79WithoutTrailingBlanks) {
  TestPc pc;
  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) {
    files.push_back("src/unit" + std::to_string(i) + ".pas");
    Modern(files.back(), "Classes");
  }
  std::string long_name(40, 'L');
  Modern("a.pas", long_name);
  Modern("a.pas", "X");
  std::string report = Written(WriteModernReport, Reading::modern);
  // The name column is as wide as the widest name, up to 30 columns.
  std::string indent(30 + 10, ' ');
  EXPECT_EQ(report,
            "Classes                        used by: src/unit0.pas "
            "src/unit1.pas\n" +
                indent + "src/unit2.pas src/unit3.pas\n" + indent +
                "src/unit4.pas src/unit5.pas\n" + indent +
                "src/unit6.pas src/unit7.pas\n" + indent +
                "src/unit8.pas src/unit9.pas\n" + indent +
                "src/unit10.pas src/unit11.pas\n" + long_name +
                " used by: a.pas\n"
                "X                              used by: a.pas\n");
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\n', start);
    std::string line = report.substr(start, end - start);
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_NE(line.back(), ' ') << line;
    start = end + 1;
  }
}

// A line of 79 columns stays one line; one more column wraps it.
TEST(ModernReport, SeventyNineColumnsFitEightyWrap) {
  TestPc pc;
  // "A used by: " takes 11 columns, and the blank between the files one.
  std::string a1(33, 'a'), a2(34, 'b'), b1(34, 'c'), b2(34, 'd');
  Modern(a1, "A");
  Modern(a2, "A");
  Modern(b1, "B");
  Modern(b2, "B");
  EXPECT_EQ(Written(WriteModernReport, Reading::modern),
            "A used by: " + a1 + " " + a2 + "\n" +  // 79 columns
                "B used by: " + b1 + "\n" + std::string(11, ' ') + b2 + "\n");
}

TEST(ModernReport, ALongNamePutsItsFilesBelow) {
  TestPc pc;
  std::string long_name(70, 'N');
  Modern("first.pas", long_name);
  Modern("second.pas", long_name);
  EXPECT_EQ(Written(WriteModernReport, Reading::modern),
            long_name + " used by:\n" + std::string(40, ' ') +
                "first.pas second.pas\n");
}

// The name column and the wrap count columns as the reader sees them: in
// a file, UTF-8 letters one column (a wide one two); on a terminal, which
// shows each byte as its glyph, one a byte.
TEST(ModernReport, ColumnsAsTheReaderSeesThem) {
  TestPc pc;
  const std::string strasse = "Stra\xC3\x9F" "e";    // 6 columns, 7 bytes
  const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";  // 4 columns, 6 bytes
  std::string wide;  // 15 wide letters: 30 columns, 45 bytes
  for (int i = 0; i < 15; ++i) wide += nihon.substr(0, 3);
  Modern("a.pas", strasse);
  Modern("a.pas", "Zeta");
  Modern(wide + "1", nihon);
  Modern(wide + "2", nihon);
  EXPECT_EQ(Written(WriteModernReport, Reading::modern),
            strasse + " used by: a.pas\n"
            "Zeta   used by: a.pas\n" +
            nihon + "   used by: " + wide + "1 " + wide + "2\n");
  // On a terminal the columns are bytes, as they always were there.
  EXPECT_EQ(WrittenBy(WriteModernReport, Reading::modern, false, true).text,
            strasse + " used by: a.pas\n"
            "Zeta    used by: a.pas\n" +
            nihon + "  used by: " + wide + "1\n" + std::string(17, ' ') +
            wide + "2\n");
}

// On a terminal a name's CR and LF show as their glyphs: a name that holds
// one reaches the sink apart from the text, in its place; every other name
// goes with the text. Elsewhere every name goes with the text.
TEST(ReportForms, NamesWithLineEndsGoApartOnATerminal) {
  TestPc pc;
  Modern("a\nb.pas", "Evil");
  Modern("c\rd.pas", "Evil");
  Modern("plain.pas", "Evil");
  Modern("plain.pas", "odd\rname.inc", NameKind::include);
  const std::string modern =
      "Evil         used by: a\nb.pas c\rd.pas plain.pas\n"
      "odd\rname.inc used by: plain.pas\n";
  FormText shown = WrittenBy(WriteModernReport, Reading::modern, false, true);
  EXPECT_EQ(shown.text, modern);
  EXPECT_EQ(shown.names_apart,
            (std::vector<std::string>{"a\nb.pas", "c\rd.pas", "odd\rname.inc"}));
  EXPECT_EQ(Written(WriteModernReport, Reading::modern), modern);

  TestPc classic;
  RecordUsage("A\nB.PAS", "EVIL");
  RecordUsage("C.PAS", "EVIL");
  FormText text = WrittenBy(WriteClassicReport, Reading::classic, false, true);
  EXPECT_EQ(text.text, "EVIL         used by: A\nB.PAS C.PAS \n");
  EXPECT_EQ(text.names_apart, std::vector<std::string>{"A\nB.PAS"});
}

// The modern reading keeps a unit and an include of the same name apart,
// the unit first; the classic one has one name, of its first record's kind.
TEST(ReportForms, AUnitAndAnIncludeOfTheSameName) {
  TestPc pc;
  Modern("a.pas", "config", NameKind::include);
  Modern("b.pas", "Config");
  EXPECT_EQ(Written(WriteModernReport, Reading::modern),
            "Config used by: b.pas\n"
            "config used by: a.pas\n");
  EXPECT_EQ(Written(WriteJsonReport, Reading::modern),
            "{\"files\": [],\n"
            " \"names\": [\n"
            "  {\"name\": \"Config\", \"kind\": \"unit\", "
            "\"used_by\": [\"b.pas\"]},\n"
            "  {\"name\": \"config\", \"kind\": \"include\", "
            "\"used_by\": [\"a.pas\"]}\n"
            " ]}\n");
  for (NameKind first : {NameKind::unit, NameKind::include}) {
    TestPc classic;
    NameKind second =
        first == NameKind::unit ? NameKind::include : NameKind::unit;
    RecordUsage("A.PAS", "CONFIG", first);
    RecordUsage("B.PAS", "CONFIG", second);
    std::string shape =
        first == NameKind::unit ? "shape=ellipse" : "shape=note";
    EXPECT_EQ(Written(WriteDotReport, Reading::classic),
              "digraph uses {\n  rankdir=LR;\n"
              "  n0 [" + shape + ", label=\"CONFIG\"];\n"
              "  f0 [shape=box, label=\"A.PAS\"];\n"
              "  f0 -> n0;\n"
              "  f1 [shape=box, label=\"B.PAS\"];\n"
              "  f1 -> n0;\n"
              "}\n");
  }
}

TEST(JsonReport, FilesNamesKindsInReportOrder) {
  TestPc pc;
  NoteScannedFile("a.pas");
  NoteScannedFile("empty.pas");
  Modern("a.pas", "Zeta");
  Modern("a.pas", "common.inc", NameKind::include);
  EXPECT_EQ(Written(WriteJsonReport, Reading::modern),
            "{\"files\": [\"a.pas\", \"empty.pas\"],\n"
            " \"names\": [\n"
            "  {\"name\": \"common.inc\", \"kind\": \"include\", "
            "\"used_by\": [\"a.pas\"]},\n"
            "  {\"name\": \"Zeta\", \"kind\": \"unit\", "
            "\"used_by\": [\"a.pas\"]}\n"
            " ]}\n");
  ResetUsageStore();
  EXPECT_EQ(Written(WriteJsonReport, Reading::classic),
            "{\"files\": [],\n \"names\": []}\n");
}

TEST(JsonReport, StringsAreEscapedAndAlwaysValidUtf8) {
  struct Case {
    std::string text, json;
  } cases[] = {
      {"plain.pas", "plain.pas"},
      {"q\"b\\s", "q\\\"b\\\\s"},
      {"tab\there\x01", "tab\\u0009here\\u0001"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},      // UTF-8 stays
      {"caf\x82", "caf\\u00e9"},           // code page 437: é
      {"box\xB3", "box\\u2502"},           // │
      {"a\xFF" "b", "a\\u00a0b"},         // no-break space, not "a b"
      {"\xC3", "\\u251c"},                 // a cut sequence: ├
      {"\xC0\xAF", "\\u2514\\u00bb"},      // an overlong form: └»
      {"\xED\xA0\x80", "\\u03c6\\u00e1\\u00c7"},  // a surrogate
      {"\xF4\x90\x80\x80", "\\u2320\\u00c9\\u00c7\\u00c7"},  // past U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // U+1F600
  };
  for (const Case& c : cases) {
    std::string out;
    AppendQuoted(out, c.text, Escapes::json);
    EXPECT_EQ(out, "\"" + c.json + "\"") << c.text;
  }
}

// The table picks each reading's form by its name; the names are those
// the usage error lists.
TEST(ReportForms, TheTablePicksTheFormForTheReading) {
  using Writer = void (*)(const ReportInput&, ReportSink&);
  struct Case {
    std::string_view format;
    Reading reading;
    Writer write;
    bool dos_text, for_programs, unit_graph;
  } cases[] = {
      {"text", Reading::classic, WriteClassicReport, true, false, false},
      {"text", Reading::modern, WriteModernReport, false, false, false},
      {"json", Reading::classic, WriteJsonReport, false, true, false},
      {"json", Reading::modern, WriteUnitJsonReport, false, true, true},
      {"dot", Reading::classic, WriteDotReport, false, true, false},
      {"dot", Reading::modern, WriteUnitDotReport, false, true, true},
      {"tsv", Reading::modern, WriteTsvReport, false, true, true},
      {"units", Reading::modern, WriteUnitsReport, false, true, true},
  };
  for (const Case& c : cases) {
    const ReportForm* form = FindReportForm(c.format, c.reading);
    ASSERT_NE(form, nullptr) << c.format;
    EXPECT_EQ(form->write, c.write) << c.format;
    EXPECT_EQ(form->dos_text, c.dos_text) << c.format;
    EXPECT_EQ(form->for_programs, c.for_programs) << c.format;
    EXPECT_EQ(form->unit_graph, c.unit_graph) << c.format;
    EXPECT_TRUE(IsReportFormat(c.format));
  }
  // The forms of the unit graph are the modern reading's alone.
  EXPECT_EQ(FindReportForm("tsv", Reading::classic), nullptr);
  EXPECT_EQ(FindReportForm("xml", Reading::classic), nullptr);
  EXPECT_FALSE(IsReportFormat("TEXT"));
  EXPECT_EQ(ReportFormatNames(), "text, json, dot, tsv, units or mermaid");
  EXPECT_EQ(ReportFormatNames("--format="),
            "--format=text, --format=json, --format=dot, --format=tsv, "
            "--format=units or --format=mermaid");
}

// A large report for other programs reaches the sink in pieces of about
// 16 KiB, which make up the whole; no key is asked about.
TEST(ReportForms, LargeReportsForProgramsArriveInChunks) {
  for (auto write : {WriteJsonReport, WriteDotReport}) {
    TestPc pc(25, 80, size_t{1} << 24);
    for (int i = 0; i < 3000; ++i) {
      RecordUsage("FILE" + std::to_string(i % 50) + ".PAS",
                  "UNIT" + std::to_string(i));
    }
    std::vector<std::string> pieces;
    int asked = 0;
    ReportSink sink{[&](std::string_view text) { pieces.emplace_back(text); },
                    [&] { return ++asked > 0; }};
    write(ReportInput{}, sink);
    EXPECT_GT(pieces.size(), 3u);
    std::string whole;
    for (const std::string& piece : pieces) {
      EXPECT_LT(piece.size(), 17000u);
      whole += piece;
    }
    EXPECT_EQ(whole, Written(write, Reading::classic));
    EXPECT_EQ(asked, 0);
  }
}

// Whether Graphviz reads the graph; true when it is not installed.
bool GraphvizTakes(const std::string& graph) {
  if (std::system("command -v dot >/dev/null 2>&1") != 0) return true;
  // Handed over on a pipe: tests that run at once share no file.
  FILE* dot = popen("dot -Tsvg -o /dev/null", "w");
  if (dot == nullptr) return false;
  bool written = std::fwrite(graph.data(), 1, graph.size(), dot) == graph.size();
  return pclose(dot) == 0 && written;
}

// The graph of hostile names, checked by Graphviz itself when it is here.
TEST(DotReport, EdgesFromFilesAndAValidGraphWhateverTheNames) {
  TestPc pc;
  NoteScannedFile("a \"b\".pas");
  NoteScannedFile("none.pas");
  RecordUsage("a \"b\".pas", "UNIT\\");
  RecordUsage("a \"b\".pas", "X\x01\n\x82{|}<>");
  RecordUsage("c.pas", "UNIT\\");
  RecordUsage("c.pas", "X.INC", NameKind::include);
  std::string graph = Written(WriteDotReport, Reading::classic);
  EXPECT_EQ(graph,
            "digraph uses {\n  rankdir=LR;\n"
            "  f0 [shape=box, label=\"a \\\"b\\\".pas\"];\n"
            "  f1 [shape=box, label=\"none.pas\"];\n"
            "  n0 [shape=ellipse, label=\"UNIT\\\\\"];\n"
            "  f0 -> n0;\n"
            "  f2 [shape=box, label=\"c.pas\"];\n"
            "  f2 -> n0;\n"
            "  n1 [shape=ellipse, label=\"X\xE2\x98\xBA\xE2\x97\x99\xC3\xA9{|}<>\"];\n"
            "  f0 -> n1;\n"
            "  n2 [shape=note, label=\"X.INC\"];\n"
            "  f2 -> n2;\n"
            "}\n");
  if (std::system("command -v dot >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "Graphviz (dot) is not installed";
  }
  EXPECT_TRUE(GraphvizTakes(graph));
}

// A label of 16 KiB or more is written in pieces joined by '+', each well
// below Graphviz's limit, cut neither inside an escape nor inside a
// character; joined again they are the label whole.
TEST(DotReport, LongLabelsAreWrittenInPieces) {
  // Plain ASCII, which is copied by runs; and "a", a quote, "é" in UTF-8
  // and "é" in code page 437: 5 bytes that come out as 6.
  struct Case {
    std::string unit, quoted;
  } cases[] = {{"plain", "plain"},
               {"a\"\xC3\xA9\x82", "a\\\"\xC3\xA9\xC3\xA9"}};
  std::string name;  // the last case's, for the runs below
  for (const Case& c : cases) {
    std::string whole;
    name.clear();
    for (int i = 0; i < 8000; ++i) {
      name += c.unit;
      whole += c.quoted;
    }
    std::string out;
    AppendQuoted(out, name, Escapes::glyphs);
    ASSERT_EQ(out.front(), '"');
    ASSERT_EQ(out.back(), '"');
    std::string joined;
    size_t start = 1;
    for (;;) {
      size_t end = out.find("\" + \"", start);
      std::string piece = out.substr(
          start, (end == std::string::npos ? out.size() - 1 : end) - start);
      EXPECT_LE(piece.size(), kGraphvizPiece) << c.unit;
      EXPECT_NE(piece.back(), '\\');         // no escape cut
      EXPECT_NE(piece.back() & 0xC0, 0xC0);  // no character cut
      joined += piece;
      if (end == std::string::npos) break;
      start = end + 5;
    }
    EXPECT_EQ(joined, whole) << c.unit;
    EXPECT_GE(out.size(), whole.size() + 2 + 5 * (whole.size() / 8192))
        << c.unit;  // as many pieces as it takes
  }
  std::string json;
  AppendQuoted(json, name, Escapes::json);  // JSON has no such limit
  EXPECT_EQ(json.find("\" + \""), std::string::npos);

  TestPc pc(25, 80, size_t{1} << 24);
  RecordUsage(name.substr(0, 20000) + ".pas", name.substr(0, 30000));
  EXPECT_TRUE(GraphvizTakes(Written(WriteDotReport, Reading::classic)));
}

}  // namespace
