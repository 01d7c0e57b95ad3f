// Runs the program's scanner, store and report and the literal model of
// them (tests/reference_xref.h) on many random token soups and requires the
// same stored pairs, in the same order, and the same report bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "report/classic_report.h"
#include "runtime/devices.h"
#include "scan/source_scanner.h"
#include "store/usage_store.h"
#include "tests/reference_xref.h"
#include "tests/test_pc.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Draws token lists from one seeded generator, so a seed always gives the same soup as long as the
// draws keep their number and order. The lists hold views into `long_tokens`, so a Soup must
// outlive every list it made, and `long_tokens` must not change after construction.
struct Soup {
  std::mt19937 random;
  std::vector<std::string> long_tokens;  // storage for the long identifiers

  explicit Soup(unsigned seed) : random(seed) {
    // Twelve distinct names of growing length: i = 0 gives 1500 A's and "0", 1501 characters; i =
    // 11 gives 9200 L's and "11", 9202 characters.
    for (int i = 0; i < 12; ++i) {
      long_tokens.push_back(
          std::string(1500 + 700 * static_cast<size_t>(i),
                      static_cast<char>('A' + i)) +
          std::to_string(i));
    }
  }

  // A number from 0 to bound - 1. The bound must be at least 1, since 0 would wrap around to the
  // largest size_t.
  size_t Below(size_t bound) {
    return std::uniform_int_distribution<size_t>(0, bound - 1)(random);
  }

  // `length` is a minimum: the last pick goes in whole and may overshoot it. Zero gives an empty
  // list.
  std::vector<std::string_view> Tokens(size_t length) {
    static const std::vector<std::string_view> kSingles = {
        "(",      "*",     ")",   "{",  "$",   "}",   "'",    "IFDEF",
        "IFNDEF", "IFOPT", "ENDIF", "I", "+",   "-",   "USES", ";",
        ",",      ",",     ",",   "A",  "B",   "C",   "D",    "E",
        "CRT",    "DOS",   "GRAPH3", ".", "INC", "MYUSES", "X1", "_"};
    static const std::vector<std::vector<std::string_view>> kPieces = {
        {"{", "$", "IFDEF"}, {"{", "$", "IFNDEF"}, {"{", "$", "IFOPT"},
        {"{", "$", "I"},     {"{", "$", "I", "+"}, {"{", "$", "I", "-"},
        {"(", "*"},          {"USES", "{"},        {"{", "$", "ENDIF", "}"},
        {"USES", "A", ",", "B", ";"}};
    std::vector<std::string_view> tokens;
    while (tokens.size() < length) {
      // Out of 100 picks, about 55 are single tokens, 30 are pieces that open or close something,
      // 10 are long names and 5 are long clauses.
      size_t pick = Below(100);
      if (pick < 55) {
        tokens.push_back(kSingles[Below(kSingles.size())]);
      } else if (pick < 85) {
        const auto& piece = kPieces[Below(kPieces.size())];
        tokens.insert(tokens.end(), piece.begin(), piece.end());
      } else if (pick < 95) {
        tokens.push_back(long_tokens[Below(long_tokens.size())]);
      } else {
        // A long clause, past the join limit.
        tokens.push_back("USES");
        // Two to nine names. A third of the commas and a quarter of the semicolons are left out,
        // so broken and unended clauses come up too.
        size_t names = 2 + Below(8);
        for (size_t n = 0; n < names; ++n) {
          tokens.push_back(long_tokens[Below(long_tokens.size())]);
          if (Below(3) != 0) tokens.push_back(",");
        }
        if (Below(4) != 0) tokens.push_back(";");
      }
    }
    return tokens;
  }
};

const std::vector<std::string> kFileNames = {
    "A.PAS",          "MAIN.PAS",  "UTILITY1.PAS", "X.PAS", "B.PAS",
    "GRAPHICS.PAS",   "SOME_LONGER_NAME_OF_A_FILE.PAS",
    std::string(57, 'Q') + ".PAS"};

Pairs StoredPairs() {
  Pairs pairs;
  // The pairs copy both views into strings, so the result doesn't depend on the store's memory.
  EachUsage([&](std::string_view file, std::string_view unit) {
    pairs.emplace_back(file, unit);
    return true;
  });
  return pairs;
}

Pairs ModelPairs(const ref::Store& store) {
  Pairs pairs;
  for (const ref::Record& record : store.records) {
    pairs.emplace_back(record.file, record.unit);
  }
  return pairs;
}

// The report of the program's store and that of the model, each as
// standard output receives it.
std::pair<std::string, std::string> BothReports(TestPc& pc,
                                                const ref::Store& model) {
  SelectOutput(Device::stdout_);
  WriteClassicOnDevice();
  // Both reports go through the same device, so each is flushed before its bytes are taken, and
  // the bytes are cleared so that the second report doesn't begin with the first.
  FlushOutput(Device::stdout_);
  std::string program = pc.machine.stdout_bytes;
  pc.machine.stdout_bytes.clear();
  ref::WriteReport(model);
  FlushOutput(Device::stdout_);
  std::string reference = pc.machine.stdout_bytes;
  pc.machine.stdout_bytes.clear();
  return {program, reference};
}

TEST(ReferenceCompare, RandomTokenSoupsGiveTheSameRecordsAndReport) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    Soup soup(seed);
    // The program's store is reached without a handle, so each seed needs its own TestPc to go
    // with its empty model.
    TestPc pc;
    ref::Store model;
    size_t files = 1 + soup.Below(7);
    std::vector<std::vector<std::string_view>> sources;
    for (size_t f = 0; f < files; ++f) {
      // Every fifth seed draws lengths up to 599, the others up to 89.
      sources.push_back(soup.Tokens(soup.Below(seed % 5 == 0 ? 600 : 90)));
      // Some soups hold no "}" at all, so that every brace is unclosed.
      if (seed % 3 == 0) std::erase(sources.back(), std::string_view("}"));
    }
    for (size_t f = 0; f < files; ++f) {
      // Names are drawn with repeats, so one file name may be scanned twice in a run.
      const std::string& name = kFileNames[soup.Below(kFileNames.size())];
      ScanTokens(name, sources[f]);
      ref::ScanSource(model, name, sources[f]);
    }
    // The pairs are checked before the reports, so a failure at the report points to the writing
    // and not to the scan.
    ASSERT_EQ(StoredPairs(), ModelPairs(model)) << "seed " << seed;

    auto [program, reference] = BothReports(pc, model);
    ASSERT_EQ(program, reference) << "seed " << seed;
  }
}

// Many files with many short names give long, wrapped entries.
TEST(ReferenceCompare, ManyFilesPerUnitWrapAlike) {
  TestPc pc(25, 80, size_t{1} << 23);
  ref::Store model;
  std::mt19937 random(7);
  for (int f = 0; f < 60; ++f) {
    std::string name(1 + random() % 14, static_cast<char>('A' + f % 26));
    // The number keeps names apart when the letter comes round again: f = 0 and f = 26 both use A.
    name += std::to_string(f);
    std::vector<std::string_view> tokens = {"USES", "U1", ",", "U2", ";"};
    // Every file uses U2, so its entry lists all 60; U1 gets 40 and U3 gets 20.
    if (f % 3 == 0) tokens = {"USES", "U2", ",", "U3", ";"};
    ScanTokens(name, tokens);
    ref::ScanSource(model, name, tokens);
  }
  auto [program, reference] = BothReports(pc, model);
  EXPECT_EQ(program, reference);
  // Two empty reports would also be equal, so the size is checked as well.
  EXPECT_GT(program.size(), 1000u);
}

}  // namespace
