// The name table against a plain map: the first number kept for each
// text, texts that differ only after a NUL or in length, through growth.
#include "scan/name_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(NameTable, KeepsTheFirstNumberOfEachTextThroughGrowth) {
  NameTable table;
  std::map<std::string, uint32_t> model;
  EXPECT_EQ(table.Find(""), NameTable::kNone);
  for (uint32_t at = 0; at < 5000; ++at) {
    // Every text comes twice, the second time with another number.
    std::string text = "dir/" + std::to_string(at % 2500);
    if (at % 7 == 0) text += std::string(1, '\0') + "x";
    uint32_t kept = table.Insert(text, at);
    auto [entry, added] = model.try_emplace(text, at);
    EXPECT_EQ(kept, entry->second) << at;
    (void)added;
  }
  for (const auto& [text, number] : model) {
    EXPECT_EQ(table.Find(text), number);
  }
  EXPECT_FALSE(table.Contains("dir/"));
  EXPECT_FALSE(table.Contains("dir/25000"));
}

TEST(NameTable, AsASet) {
  NameTable set;
  EXPECT_TRUE(set.Add("a"));
  EXPECT_TRUE(set.Add(""));
  EXPECT_FALSE(set.Add("a"));
  EXPECT_TRUE(set.Add("A"));  // texts are compared as they are
  EXPECT_FALSE(set.Add(""));
}

}  // namespace
