// Tests of the searches' table: which search handed out a name, at every
// point of a search, for directories of a few names and of many.
#include "platform/search_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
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

// The search that handed out the name at the end of `path`, found by
// asking every search kept, the latest first.
const HostSearch* AskEvery(const SearchTable& table, std::string_view path) {
  for (auto it = table.searches.rbegin(); it != table.searches.rend(); ++it) {
    const HostSearch& search = it->second;
    if (path.size() <= search.prefix.size() ||
        path.substr(0, search.prefix.size()) != search.prefix) {
      continue;
    }
    std::string_view name = path.substr(search.prefix.size());
    for (size_t i = 0; i < search.next; ++i) {
      if (search.files[i].name == name) return &search;
    }
  }
  return nullptr;
}

// Searches of nested directory parts, of names that hold separators
// themselves (one that ends in one, before a name of the directory it
// ends), the same directory searched again, and more searches than the
// table keeps, each path asked after others of its directory: each is
// found to come from the search that asking every one finds.
TEST(SearchTableTest, FindsTheLatestSearchThatHandedANameOut) {
  const std::vector<std::string> prefixes = {"", "a/", "a/b/", "a\\", "a\\b/",
                                             "c/"};
  const std::vector<std::string> names = {"x", "y", "b/", "b/x", "b\\x", "z"};
  SearchTable table;
  std::vector<uint8_t> area(kArea);
  uint32_t seed = 7;
  auto next = [&seed](size_t range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<size_t>(seed >> 16) % range;
  };
  for (int round = 0; round < 300; ++round) {
    const std::string& prefix = prefixes[next(prefixes.size())];
    std::vector<std::string> some;
    for (const std::string& name : names) {
      if (next(2) == 0) some.push_back(name);
    }
    if (some.empty()) some.push_back(names[next(names.size())]);
    int result = StartSearch(table, prefix, Named(some), area.data(),
                             area.size());
    for (size_t handed = next(some.size()); result == kDosOk && handed > 0;
         --handed) {
      result = ContinueSearch(table, area.data(), area.size());
    }
    for (const std::string& asked_prefix : prefixes) {
      for (const std::string& name : names) {
        std::string path = asked_prefix + name;
        ASSERT_EQ(HandedOutBy(table, path), AskEvery(table, path))
            << "round " << round << ": " << path;
      }
    }
  }
}

}  // namespace
}  // namespace pc
