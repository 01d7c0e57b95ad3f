// Tests of the searches' table: which search handed out a name, at every
// point of a search, for directories of a few names and of many.
#include "platform/search_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/find_area.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr size_t kArea = kAreaNameOffset + 256;

std::vector<FoundFile> Named(const std::vector<std::string>& names) {
  std::vector<FoundFile> files;
  for (const std::string& name : names) files.push_back(FoundFile{name});
  return files;
}

// Every name of the search and every name between them is asked about
// after each name handed out: found exactly when it was handed out.
TEST(SearchTableTest, ANameIsFoundOnlyOnceItsSearchHandedItOut) {
  for (size_t count : {1, 2, 3, 7, 1000}) {
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
      names.push_back(std::string("f").append(std::to_string(100000 + 2 * i)));
    }
    std::vector<std::string> asked = names;
    for (size_t i = 0; i <= count; ++i) {
      asked.push_back(
          std::string("f").append(std::to_string(100000 + 2 * i - 1)));
    }
    asked.push_back("");
    SearchTable table;
    std::vector<uint8_t> area(kArea);
    // Handed out in a different order than listed: the search sorts.
    std::vector<std::string> listed(names.rbegin(), names.rend());
    int result = StartSearch(table, "dir/", Named(listed), area.data(),
                             area.size());
    std::set<std::string> handed_out;
    for (size_t i = 0; result == kDosOk; ++i) {
      handed_out.insert(names[i]);
      for (const std::string& name : asked) {
        EXPECT_EQ(HandedOutBy(table, "dir/" + name) != nullptr,
                  handed_out.contains(name))
            << count << " names, " << i + 1 << " handed out, " << name;
      }
      result = ContinueSearch(table, area.data(), area.size());
    }
    EXPECT_EQ(handed_out.size(), count);
    EXPECT_EQ(HandedOutBy(table, "other/" + names[0]), nullptr);
    ASSERT_TRUE(HandedOutNameStart(table, "dir/" + names.back()).has_value());
    EXPECT_EQ(*HandedOutNameStart(table, "dir/" + names.back()), 4u);
  }
}

}  // namespace
}  // namespace pc
