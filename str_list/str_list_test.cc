// The join at its edges and against step-by-step joining with the
// Formatter, and its room in the working memory against the join made
// there (the model's JoinStrings).
#include "str_list/str_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "driver/error_guard.h"
#include "runtime/errors.h"
#include "runtime/formatter.h"
#include "runtime/memory.h"
#include "tests/test_pc.h"
#include "tests/working_memory_model.h"

namespace {

class StrListTest : public ::testing::Test {
 protected:
  void SetUp() override { InitMemory(block_, sizeof block_); }
  static uint8_t block_[4 << 20];
};
uint8_t StrListTest::block_[4 << 20];

std::string Join(const std::vector<std::string>& elements,
                 const std::string& start) {
  std::vector<std::string_view> views(elements.begin(), elements.end());
  std::vector<char> out(kJoinRoom);
  size_t need = 0;
  size_t length = JoinInto(views, start, out.data(), out.size(), need);
  EXPECT_LE(need, kJoinRoom);
  return std::string(out.data(), length);
}

TEST_F(StrListTest, JoinEdges) {
  EXPECT_EQ(Join({"A", "B", "C"}, ""), "ABC");
  EXPECT_EQ(Join({}, ""), "");
  EXPECT_EQ(Join({"", "X", ""}, "S"), "SX");

  std::string long_start(9950, 's');
  EXPECT_EQ(Join({"e"}, long_start), std::string(9900, 's') + "e");

  // Past 9,900 the accumulated text is cut before the next element.
  std::string a(6000, 'a'), b(6000, 'b');
  std::string joined = Join({a, b, "c"}, "");
  EXPECT_EQ(joined, a + std::string(3900, 'b') + "c");

  std::string big(12000, 'x');
  EXPECT_EQ(Join({big, big}, "").size(), 19800u);
}

// A lone element is its own join, made without a copy, but it needs the
// room of its copy: with less working memory free it runs out where the
// join made there does.
TEST_F(StrListTest, LoneElementNeedsTheRoomOfItsCopy) {
  std::vector<std::string_view> one = {"UNITNAME"};
  EXPECT_EQ(model::JoinStrings(one, ""), "UNITNAME");
  EXPECT_EQ(Join({std::string(10000, 'x')}, ""), std::string(9900, 'x'));

  TestPc pc;  // a raise outside the guard would end through this PC
  for (size_t spare : {size_t{0}, size_t{1}, size_t{8}, size_t{9}}) {
    static uint8_t small[64];
    InitMemory(small, sizeof small);
    WorkAllocate(sizeof small - spare, 1);
    std::optional<RunError> made =
        ErrorGuard([&] { model::JoinStrings(one, ""); });
    InitMemory(small, sizeof small);
    WorkAllocate(sizeof small - spare, 1);
    std::optional<RunError> checked = ErrorGuard([&] { CheckJoinRoom(8); });
    // The copy needs the element's eight bytes and a NUL.
    EXPECT_EQ(checked.has_value(), spare < 9) << spare;
    EXPECT_EQ(made.has_value(), checked.has_value()) << spare;
    if (checked) {
      EXPECT_EQ(checked->code, kErrorWorkMemory);
    }
  }
}

// A join made outside the working area (JoinInto) and then checked against
// the free memory (CheckJoinRoom) runs out exactly where the join made in
// the working area does.
TEST_F(StrListTest, CheckedJoinRunsOutWhereTheJoinMadeThereDoes) {
  TestPc pc;
  std::mt19937 random(11);
  std::uniform_int_distribution<int> count(0, 4);
  std::uniform_int_distribution<int> length(0, 7000);
  static uint8_t small[32 << 10];
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> texts(count(random));
    for (auto& text : texts) text.assign(length(random), 'N');
    std::vector<std::string_view> elements(texts.begin(), texts.end());
    std::vector<char> out(kJoinRoom);
    size_t need = 0;
    size_t joined = JoinInto(elements, "", out.data(), out.size(), need);
    for (size_t spare : {size_t{0}, size_t{1}, need, need + 1, need + 2,
                         size_t{20000}}) {
      if (spare > sizeof small) continue;
      InitMemory(small, sizeof small);
      WorkAllocate(sizeof small - spare, 1);
      std::optional<RunError> direct;
      std::string_view result;
      direct = ErrorGuard([&] { result = model::JoinStrings(elements, ""); });
      if (!direct) {
        EXPECT_EQ(result, std::string_view(out.data(), joined));
      }
      InitMemory(small, sizeof small);
      WorkAllocate(sizeof small - spare, 1);
      std::optional<RunError> checked = ErrorGuard([&] { CheckJoinRoom(need); });
      ASSERT_EQ(direct.has_value(), checked.has_value())
          << "round " << round << ", " << spare << " bytes free";
    }
  }
}

// The definition: one FormatString("%-%") per element.
TEST_F(StrListTest, JoinMatchesFormatterSteps) {
  std::mt19937 random(7);
  // (An empty list joins to its start as it is, which the program never
  // asks for: it joins a directive's or a clause's tokens from nothing.)
  std::uniform_int_distribution<int> count(1, 6);
  std::uniform_int_distribution<int> length(0, 12000);
  std::uniform_int_distribution<int> short_length(0, 5);
  std::uniform_int_distribution<int> letter('A', 'Z');
  auto make = [&](bool long_one) {
    std::string text(long_one ? length(random) : short_length(random), ' ');
    for (char& c : text) c = static_cast<char>(letter(random));
    return text;
  };
  for (int round = 0; round < 200; ++round) {
    WorkScope scope;
    bool long_ones = round % 2 == 0;
    std::vector<std::string> elements(count(random));
    for (auto& e : elements) e = make(long_ones);
    std::string start = make(long_ones);
    std::string_view want = WorkCopy(start);
    for (const std::string& e : elements) {
      want = FormatString("%-%", {want, std::string_view(e)});
    }
    ASSERT_EQ(Join(elements, start), want) << "round " << round;
  }
}

}  // namespace
