// The joins a walk finds: a token repeated needs only its room, and such
// joins in a row become one; recording them checks the room of each.
#include "scan/classic_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/error_guard.h"
#include "runtime/errors.h"
#include "runtime/memory.h"
#include "tests/test_pc.h"

namespace {

TEST(ClassicNames, RepeatedTokenNeedsOnlyItsRoom) {
  TestPc pc;
  ClassicNames names;
  std::vector<std::string_view> a = {"A"}, b = {"MYUNIT"}, ab = {"A", "B"};
  for (int i = 0; i < 1000; ++i) AddJoin(names, a, NameKind::include);
  AddJoin(names, b, NameKind::unit);
  AddJoin(names, b, NameKind::unit);
  AddJoin(names, ab, NameKind::unit);
  ASSERT_EQ(names.joins.size(), 5u);
  EXPECT_EQ(names.joins[0].count, 1u);
  EXPECT_EQ(names.joins[1].count, 0u);  // the other 999, as one
  EXPECT_EQ(names.joins[1].need, 1u);
  EXPECT_EQ(names.joins[3].count, 0u);
  EXPECT_EQ(names.joins[3].need, 6u);
  EXPECT_EQ(names.names, (std::vector<std::string_view>{"A", "MYUNIT", "AB"}));

  RecordClassicNames("T.PAS", names);
  EXPECT_TRUE(Stored("T.PAS", "A"));
  EXPECT_TRUE(Stored("T.PAS", "MYUNIT"));
  EXPECT_TRUE(Stored("T.PAS", "AB"));
}

// A clause of one comma splits into two empty names, as a joined text would.
TEST(ClassicNames, LoneCommaIsSplit) {
  TestPc pc;
  ClassicNames names;
  std::vector<std::string_view> comma = {","};
  AddJoin(names, comma, NameKind::unit);
  EXPECT_EQ(names.names, (std::vector<std::string_view>{"", ""}));
  AddJoin(names, comma, NameKind::include);
  EXPECT_EQ(names.names.back(), ",");
}

// The room of a repeated token is checked in its turn: with the working
// memory gone by then, recording raises 1003 there.
TEST(ClassicNames, RoomOnlyJoinStillRunsOutOfMemory) {
  TestPc pc;
  ClassicNames names;
  std::vector<std::string_view> a = {"A"};
  AddJoin(names, a, NameKind::include);
  AddJoin(names, a, NameKind::include);
  WorkAllocate(WorkFree() - 1, 1);  // one byte left: no room for a join
  std::optional<RunError> error =
      ErrorGuard([&] { RecordClassicNames("T.PAS", names); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, kErrorWorkMemory);
}

}  // namespace
