// The modern reading of one file on the scripted PC: the names recorded
// under their keys, each shown as first written; the text's room in the
// working memory; a file that cannot be read.
#include "scan/modern_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/error_guard.h"
#include "platform/machine.h"
#include "runtime/errors.h"
#include "runtime/memory.h"
#include "scan/load_file.h"
#include "store/usage_store.h"
#include "tests/test_pc.h"

namespace {

ScanEntry Entry(const std::string& name) { return {"src/" + name, name, 0}; }

SourceFile Prepared(std::string_view bytes) {
  SourceFile file;
  file.text.assign(bytes.begin(), bytes.end());
  PrepareModern(file);
  return file;
}

TEST(ModernReading, NamesAreKeptUnderTheirKeysAndShownAsFirstWritten) {
  TestPc pc;
  CommitModern(Entry("a.pas"), Prepared("uses SysUtils, Classes; {$I defs.inc}"));
  CommitModern(Entry("b.pas"), Prepared("uses SYSUTILS, classes;"));
  std::vector<std::string> shown;
  for (const UnitFiles& entry : GatherUnitFiles()) {
    shown.push_back(std::string(entry.shown) + ":" +
                    std::to_string(entry.files.size()));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"SysUtils:2", "Classes:2",
                                              "defs.inc:1"}));
}

// The keys are worked out with the names, so a file's buffers used again
// for another file (as the read-ahead does) record that file's names, and
// names read without the preparation are keyed in the commit.
TEST(ModernReading, TheKeysAreThoseOfTheNamesCommitted) {
  TestPc pc;
  SourceFile file = Prepared("uses SysUtils, Classes;");
  CommitModern(Entry("a.pas"), file);
  std::string_view next = "uses One, Two, Three;";
  file.text.assign(next.begin(), next.end());
  PrepareModern(file);
  CommitModern(Entry("b.pas"), file);
  SourceFile unkeyed;
  std::string_view text = "uses Classes, Four;";
  ReadModernSource(text, unkeyed.modern);
  CommitModern(Entry("c.pas"), unkeyed);
  EXPECT_EQ(StoredPairs(), (std::vector<StoredPair>{{"a.pas", "usysutils"},
                                                    {"a.pas", "uclasses"},
                                                    {"b.pas", "uone"},
                                                    {"b.pas", "utwo"},
                                                    {"b.pas", "uthree"},
                                                    {"c.pas", "uclasses"},
                                                    {"c.pas", "ufour"}}));
}

// A run that draws the unit graph keeps each file's facts as copies, and
// the names left out are neither stored nor kept.
TEST(ModernReading, KeepsTheFactsAndLeavesTheExcludedNamesOut) {
  TestPc pc;
  SourceFacts facts;
  std::vector<std::string> excludes = {"Sys*", "*.inc"};
  ModernRecording recording{&facts, excludes};
  {
    SourceFile file = Prepared(
        "unit Core;\ninterface\nuses SysUtils, Lib in 'lib\\lib.pas';\n"
        "{$I defs.inc}\nimplementation\nuses Extra;");
    CommitModern(Entry("core.pas"), file, &recording);
  }
  ASSERT_EQ(facts.size(), 1u);
  const SourceRecord& core = facts[0];
  EXPECT_EQ(core.name, "core.pas");
  EXPECT_EQ(core.path, "src/core.pas");
  EXPECT_EQ(core.kind, UnitKind::unit);
  EXPECT_EQ(core.unit, "Core");
  ASSERT_EQ(core.uses.size(), 2u);
  EXPECT_EQ(core.uses[0].name, "Lib");
  EXPECT_EQ(core.uses[0].in_path, "lib\\lib.pas");
  EXPECT_EQ(core.uses[0].line, 3u);
  EXPECT_EQ(core.uses[0].section, UseSection::interface_);
  EXPECT_EQ(core.uses[0].resolved, kNoId);
  EXPECT_EQ(core.uses[1].name, "Extra");
  EXPECT_EQ(core.uses[1].section, UseSection::implementation);
  EXPECT_EQ(StoredPairs(), (std::vector<StoredPair>{{"core.pas", "ulib"},
                                                    {"core.pas", "uextra"}}));
}

// The text takes its length and a NUL of all the free working memory; a
// text that leaves no byte of it free does not fit.
TEST(ModernReading, TheTextNeedsItsLengthAndTwoBytesFree) {
  TestPc pc;
  SourceFile file = Prepared(std::string(100, 'x'));
  static uint8_t block[4096];
  for (size_t free : {size_t{0}, size_t{1}, size_t{101}, size_t{102}}) {
    InitMemory(block, sizeof block);
    WorkAllocate(sizeof block - free, 1);
    size_t mark = WorkMark();
    std::optional<RunError> error =
        ErrorGuard([&] { CommitModern(Entry("a.pas"), file); });
    EXPECT_EQ(error.has_value(), free < 102) << free;
    if (error) {
      EXPECT_EQ(error->code, kErrorWorkMemory);
    } else {
      EXPECT_EQ(WorkMark(), mark + 101);
    }
  }
  InitMemory(block, sizeof block);
  WorkAllocate(sizeof block - 1, 1);
  std::optional<RunError> error = ErrorGuard([] { StartModernRead(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, kErrorWorkMemory);
}

TEST(ModernReading, AFileThatCannotBeReadGivesItsErrorAndRecordsNothing) {
  TestPc pc;
  pc.AddFile("src/main.pas", "uses Lib;");
  pc.machine.files["src/main.pas"].unreadable = true;
  SourceFile file;
  ScanEntry entry{"src/main.pas", "main.pas", 9};
  EXPECT_EQ(LoadFile(entry, Reading::modern, file, false),
            pc::kDosAccessDenied);
  EXPECT_TRUE(StoredPairs().empty());
  pc.machine.files["src/main.pas"].unreadable = false;
  EXPECT_EQ(LoadFile(entry, Reading::modern, file, false), 0);
  // Recorded under its key: the kind, then the name folded.
  EXPECT_EQ(StoredPairs(), (std::vector<StoredPair>{{"main.pas", "ulib"}}));
}

}  // namespace
