// Tests of the UsageStore: the StandardUnits filter, duplicate suppression,
// insertion order, the per-unit and distinct-unit iterations, the keyboard
// poll per stored record and failures that leave no half-built record.
#include "store/usage_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "driver/error_guard.h"
#include "runtime/errors.h"
#include "runtime/memory.h"
#include "tests/test_pc.h"

namespace {

using Pairs = std::vector<StoredPair>;

Pairs AllUsages() { return StoredPairs(); }

// The names of a gathered unit's files, in the list's order.
std::vector<std::string_view> NamesOf(const UnitFiles& entry) {
  std::vector<std::string_view> names;
  for (const std::string_view* file : entry.files) names.push_back(*file);
  return names;
}

// The files of one unit, in insertion order, as the report gathers them.
std::vector<std::string> FilesUsing(std::string_view unit) {
  std::vector<std::string> files;
  for (const UnitFiles& entry : GatherUnitFiles()) {
    if (entry.unit == unit) {
      for (std::string_view file : NamesOf(entry)) files.emplace_back(file);
    }
  }
  return files;
}

TEST(UsageStore, NeverStoresAStandardUnit) {
  TestPc pc;
  for (const char* unit : {"CRT", "DOS", "GRAPH", "GRAPH3", "OVERLAY",
                           "PRINTER", "SYSTEM", "TURBO3"}) {
    RecordUsage("A.PAS", unit);
    RecordUsage("B.PAS", unit);
  }
  EXPECT_TRUE(StoredPairs().empty());
  EXPECT_EQ(GatherUnitFiles().size(), 0u);
}

TEST(UsageStore, StoresNamesThatOnlyLookLikeStandardUnits) {
  TestPc pc;
  const std::vector<std::string> units = {
      "GRAPHICS", "MYCRT", "DOS2", "GRAPH4", "CRT2", "SYSTEMS", "crt",
      "CRT ",     " DOS",  "GRAPH\xFF"};
  for (const std::string& unit : units) RecordUsage("A.PAS", unit);
  Pairs expected;
  for (const std::string& unit : units) expected.emplace_back("A.PAS", unit);
  EXPECT_EQ(AllUsages(), expected);
}

TEST(UsageStore, KeepsInsertionOrderAndDropsDuplicates) {
  TestPc pc;
  RecordUsage("A.PAS", "X");
  RecordUsage("B.PAS", "Y");
  RecordUsage("A.PAS", "Y");
  RecordUsage("A.PAS", "X");
  RecordUsage("B.PAS", "Y");
  EXPECT_EQ(AllUsages(),
            (Pairs{{"A.PAS", "X"}, {"B.PAS", "Y"}, {"A.PAS", "Y"}}));
  EXPECT_EQ(FilesUsing("Y"), (std::vector<std::string>{"B.PAS", "A.PAS"}));
  EXPECT_EQ(FilesUsing("X"), (std::vector<std::string>{"A.PAS"}));
  EXPECT_TRUE(FilesUsing("Z").empty());
  EXPECT_TRUE(Stored("A.PAS", "Y"));
  EXPECT_FALSE(Stored("B.PAS", "X"));
  EXPECT_FALSE(Stored("A.PA", "SX"));  // the boundary between the fields
  EXPECT_EQ(StoredPairs().size(), 3u);
}

// A name hashed ahead (by a file's preparation) is the same name as one
// hashed by the store: the records mix, in both forms, and a standard unit
// is dropped either way.
TEST(UsageStore, NamesHashedAheadAreTheNamesTheStoreHashes) {
  TestPc pc;
  RecordUsage("A.PAS", "MONEY");
  RecordHashedUsage("A.PAS", "MONEY", UnitNameHash("MONEY"), NameKind::unit);
  RecordHashedUsage("B.PAS", "MONEY", UnitNameHash("MONEY"), NameKind::unit);
  RecordHashedUsage("B.PAS", "CRT", UnitNameHash("CRT"), NameKind::unit);
  RecordUsage("C.PAS", "MONEY");
  RecordKeyedUsage("C.PAS", "umoney", "Money", NameKind::unit);
  RecordHashedKeyedUsage("D.PAS", "umoney", UnitNameHash("umoney"), "MONEY",
                         NameKind::unit);
  RecordHashedKeyedUsage("D.PAS", "ucrt", UnitNameHash("ucrt"), "Crt",
                         NameKind::unit);
  EXPECT_EQ(AllUsages(), (Pairs{{"A.PAS", "MONEY"},
                                {"B.PAS", "MONEY"},
                                {"C.PAS", "MONEY"},
                                {"C.PAS", "umoney"},
                                {"D.PAS", "umoney"},
                                {"D.PAS", "ucrt"}}));
  std::vector<std::string> shown;
  for (const UnitFiles& entry : GatherUnitFiles()) {
    shown.push_back(std::string(entry.shown) + ":" +
                    std::to_string(entry.files.size()));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"MONEY:3", "Money:2", "Crt:1"}));
}

TEST(UsageStore, EmptyNamesAreStoredOncePerFile) {
  TestPc pc;
  RecordUsage("A.PAS", "");
  RecordUsage("A.PAS", "");
  RecordUsage("B.PAS", "");
  EXPECT_EQ(AllUsages(), (Pairs{{"A.PAS", ""}, {"B.PAS", ""}}));
  EXPECT_EQ(FilesUsing(""), (std::vector<std::string>{"A.PAS", "B.PAS"}));
}

TEST(UsageStore, OwnsCopiesOfTheStrings) {
  TestPc pc;
  std::string file = "A.PAS", unit = "UNIT1";
  RecordUsage(file, unit);
  file = "Z.PAS";
  unit = "OTHER";
  EXPECT_EQ(AllUsages(), (Pairs{{"A.PAS", "UNIT1"}}));
  // Names on both sides of the length that an entry keeps in itself.
  Pairs expected{{"A.PAS", "UNIT1"}};
  for (size_t length : {1, 22, 23, 24, 25, 200}) {
    std::string name(length, static_cast<char>('A' + length % 26));
    RecordUsage("B.PAS", name);
    expected.emplace_back("B.PAS", name);
    name.assign(length, '?');
  }
  EXPECT_EQ(AllUsages(), expected);
}

TEST(UsageStore, IterationsStopWhenTheVisitorSaysSo) {
  TestPc pc;
  RecordUsage("A.PAS", "U");
  RecordUsage("B.PAS", "U");
  RecordUsage("C.PAS", "V");
  int seen = 0;
  EachUsage([&](std::string_view, std::string_view) { return ++seen < 2; });
  EXPECT_EQ(seen, 2);
}

TEST(UsageStore, ListsDistinctUnitsInOrderOfFirstUseWithTheirFileCounts) {
  TestPc pc;
  RecordUsage("A.PAS", "V");
  RecordUsage("A.PAS", "U");
  RecordUsage("B.PAS", "V");
  RecordUsage("C.PAS", "V");
  std::vector<std::pair<std::string, size_t>> units;
  for (const UnitFiles& entry : GatherUnitFiles()) {
    units.emplace_back(entry.unit, entry.files.size());
  }
  EXPECT_EQ(units, (std::vector<std::pair<std::string, size_t>>{{"V", 3},
                                                                {"U", 1}}));
  EXPECT_EQ(GatherUnitFiles().size(), 2u);
}

// A file's next unit is looked for first as the one that followed its
// previous unit last time: files that name their units in an earlier
// file's order, in another order, with repeats, standard units and new
// units among them, are stored exactly as without that guess.
TEST(UsageStore, UnitsInAnEarlierFilesOrderOrNotAreStoredAlike) {
  TestPc pc;
  const std::vector<std::pair<std::string, std::vector<std::string>>> files = {
      {"A.PAS", {"X", "Y", "Z"}},
      {"B.PAS", {"X", "Y", "Z"}},            // every guess right
      {"C.PAS", {"X", "Z", "Y", "X", "Z"}},  // wrong guesses, repeats
      {"D.PAS", {"X", "Y", "CRT", "Z", "Y", "W"}},
      {"E.PAS", {"Z", "Y", "X", "W", "Z"}},  // the guesses C and D left
      {"F.PAS", {"X", "Z", "Y", "X"}},
  };
  Pairs expected;
  for (const auto& [file, units] : files) {
    std::vector<std::string> seen;
    for (const std::string& unit : units) {
      RecordUsage(file, unit);
      if (unit == "CRT" || std::count(seen.begin(), seen.end(), unit) > 0) {
        continue;
      }
      seen.push_back(unit);
      expected.emplace_back(file, unit);
    }
  }
  EXPECT_EQ(AllUsages(), expected);
  EXPECT_EQ(FilesUsing("Y"), (std::vector<std::string>{"A.PAS", "B.PAS",
                                                        "C.PAS", "D.PAS",
                                                        "E.PAS", "F.PAS"}));
  EXPECT_EQ(FilesUsing("W"), (std::vector<std::string>{"D.PAS", "E.PAS"}));
  EXPECT_EQ(GatherUnitFiles().size(), 4u);
}

TEST(UsageStore, ManyRecordsKeepTheirOrderThroughIndexGrowth) {
  TestPc pc(25, 80, size_t{1} << 24);
  Pairs expected;
  for (int unit = 0; unit < 3000; ++unit) {
    for (int file = 0; file < 3; ++file) {
      char f[16], u[16];
      std::snprintf(f, sizeof f, "F%d.PAS", (unit + file) % 7);
      std::snprintf(u, sizeof u, "U%d", unit);
      RecordUsage(f, u);
      RecordUsage(f, u);
      expected.emplace_back(f, u);
    }
  }
  EXPECT_EQ(AllUsages(), expected);
  EXPECT_EQ(GatherUnitFiles().size(), 3000u);
  EXPECT_EQ(FilesUsing("U10"),
            (std::vector<std::string>{"F3.PAS", "F4.PAS", "F5.PAS"}));
}

// However the store keeps its records, each takes the same room of the
// long-lived area as always (four words), so that the area runs out where
// it did; and the records stay in order when the rooms of one file's
// records are not next to each other (a long name's copy between them)
// and when a file comes back after another.
TEST(UsageStore, EachRecordTakesFourWordsWhereverItsRoomLies) {
  TestPc pc(25, 80, size_t{1} << 24);
  const std::string long_a(40, 'A'), long_b(40, 'B');
  RecordUsage("ONE.PAS", "X");
  RecordUsage("ONE.PAS", long_a);  // a copy of its own between two rooms
  RecordUsage("TWO.PAS", "X");
  RecordUsage("TWO.PAS", long_b);
  struct Case {
    const char* file;
    std::string unit;
  };
  // An earlier file again first builds the index over all pairs, which
  // takes room of its own; the cases after it are measured.
  RecordUsage("ONE.PAS", "X");
  const Case cases[] = {
      {"TWO.PAS", long_a},  // a known unit, in a file that comes back
      {"ONE.PAS", long_b},
      {"TWO.PAS", "X"},     // a duplicate through the pair index
  };
  const size_t taken[] = {4 * sizeof(void*), 4 * sizeof(void*), 0};
  for (size_t at = 0; at < std::size(cases); ++at) {
    size_t free = WorkFree();
    RecordUsage(cases[at].file, cases[at].unit);
    EXPECT_EQ(free - WorkFree(), taken[at]) << at;
  }
  EXPECT_EQ(AllUsages(), (Pairs{{"ONE.PAS", "X"},
                                {"ONE.PAS", long_a},
                                {"TWO.PAS", "X"},
                                {"TWO.PAS", long_b},
                                {"TWO.PAS", long_a},
                                {"ONE.PAS", long_b}}));
  EXPECT_EQ(FilesUsing(long_b),
            (std::vector<std::string>{"TWO.PAS", "ONE.PAS"}));
  EXPECT_EQ(FilesUsing(long_a),
            (std::vector<std::string>{"ONE.PAS", "TWO.PAS"}));
}

TEST(UsageStore, PollsTheKeyboardOncePerStoredRecord) {
  TestPc pc;
  // Every poll of the console makes one idle call.
  long before = pc.machine.idle_calls;
  RecordUsage("A.PAS", "X");
  EXPECT_EQ(pc.machine.idle_calls, before + 1);
  RecordUsage("A.PAS", "X");
  RecordUsage("A.PAS", "CRT");
  EXPECT_EQ(pc.machine.idle_calls, before + 1);
}

// A failure in the middle of RecordUsage leaves the store as it was: the
// pair is not found, not listed, and can be stored later.
void ExpectUntouched(std::string_view file, std::string_view unit) {
  EXPECT_FALSE(Stored(file, unit));
  EXPECT_EQ(StoredPairs().size(), 1u);
  EXPECT_EQ(AllUsages(), (Pairs{{"A.PAS", "FIRST"}}));
  EXPECT_TRUE(FilesUsing(unit).empty());
  EXPECT_EQ(GatherUnitFiles().size(), 1u);
}

TEST(UsageStore, BreakDuringThePollLinksNothingIn) {
  TestPc pc;
  RecordUsage("A.PAS", "FIRST");
  pc.machine.keys.push_back(pc::kScriptedBreak);  // a Ctrl-Break
  std::optional<RunError> error =
      ErrorGuard([&] { RecordUsage("B.PAS", "SECOND"); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, kErrorBreak);
  ExpectUntouched("B.PAS", "SECOND");
  RecordUsage("B.PAS", "SECOND");
  EXPECT_TRUE(Stored("B.PAS", "SECOND"));
  EXPECT_EQ(FilesUsing("SECOND"), (std::vector<std::string>{"B.PAS"}));
}

TEST(UsageStore, FullLongLivedAreaRaises1007WithoutAHalfBuiltRecord) {
  TestPc pc;
  RecordUsage("A.PAS", "FIRST");
  // Leave room for the file name's copy but not for the unit name's.
  std::string unit(4096, 'U');
  size_t free = WorkFree();
  ASSERT_GT(free, 2000u);
  LastingAllocate(free - 1000, 1);
  std::optional<RunError> error =
      ErrorGuard([&] { RecordUsage("B.PAS", unit); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, kErrorLastingMemory);
  ExpectUntouched("B.PAS", unit);
  // A pair that fits is still stored afterwards.
  RecordUsage("B.PAS", "S");
  EXPECT_TRUE(Stored("B.PAS", "S"));
  EXPECT_EQ(StoredPairs().size(), 2u);
}

TEST(UsageStore, ResetForgetsEverything) {
  TestPc pc;
  RecordUsage("A.PAS", "X");
  ResetUsageStore();
  EXPECT_TRUE(StoredPairs().empty());
  EXPECT_FALSE(Stored("A.PAS", "X"));
  EXPECT_TRUE(FilesUsing("X").empty());
  RecordUsage("A.PAS", "X");
  EXPECT_EQ(StoredPairs().size(), 1u);
}

// The report's lists: every unit once, in order of first use, with its
// files in insertion order, also when a file's names come back after
// another file's (which switches the duplicate test to the pair index).
TEST(UsageStore, GatheredFilesFollowInsertionOrder) {
  TestPc pc;
  RecordUsage("A.PAS", "X");
  RecordUsage("B.PAS", "Y");
  RecordUsage("A.PAS", "Y");
  RecordUsage("A.PAS", "X");  // a duplicate, seen through the pair index
  RecordUsage("C.PAS", "X");
  RecordUsage("C.PAS", "X");  // a duplicate within the file being scanned
  EXPECT_EQ(StoredPairs().size(), 4u);
  std::span<UnitFiles> units = GatherUnitFiles();
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].unit, "X");
  EXPECT_EQ(NamesOf(units[0]),
            (std::vector<std::string_view>{"A.PAS", "C.PAS"}));
  EXPECT_EQ(units[1].unit, "Y");
  EXPECT_EQ(NamesOf(units[1]),
            (std::vector<std::string_view>{"B.PAS", "A.PAS"}));
}

// The report skips sorting a unit's files when they are known to be in
// order: only when every file came once, with its records together, in
// ascending unsigned byte order.
TEST(UsageStore, GatheredListsAreMarkedAscendingOnlyWhenFilesCameInOrder) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> records;
    bool ascending;
  };
  const Case cases[] = {
      {{{"A.PAS", "X"}, {"A.PAS", "Y"}, {"B.PAS", "X"}, {"\x8E.PAS", "X"}},
       true},
      {{{"B.PAS", "X"}, {"A.PAS", "X"}}, false},
      {{{"\x8E.PAS", "X"}, {"A.PAS", "X"}}, false},  // unsigned bytes
      {{{"A_.PAS", "X"}, {"AB.PAS", "X"}}, false},   // '_' after 'B'
      {{{"A.PAS", "X"}, {"A.PAS.BAK", "X"}}, true},  // a prefix first
      {{{"A.PAS", "X"}, {"B.PAS", "Y"}, {"A.PAS", "Y"}}, false},  // comes back
      // A file that comes back with a duplicate only stores nothing.
      {{{"A.PAS", "X"}, {"B.PAS", "X"}, {"A.PAS", "X"}, {"C.PAS", "X"}},
       true},
      {{{"A.PAS", "DOS"}, {"B.PAS", "X"}}, true},  // a standard unit: no record
  };
  for (const Case& c : cases) {
    TestPc pc;
    for (const auto& [file, unit] : c.records) RecordUsage(file, unit);
    for (const UnitFiles& entry : GatherUnitFiles()) {
      EXPECT_EQ(entry.files_ascending, c.ascending)
          << c.records.front().first << " then " << c.records[1].first;
      if (entry.files_ascending) {
        std::vector<std::string_view> names = NamesOf(entry);
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
      }
    }
  }
}

}  // namespace
