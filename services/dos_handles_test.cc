// The DOS handle table: the lowest free number from 5 up, each with its
// host's file, and a closed handle free for the next open.
#include "services/dos_handles.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(DosHandles, LowestFreeNumberFromFiveUp) {
  ForgetDosHandles();
  EXPECT_EQ(AddDosHandle(100), 5);
  EXPECT_EQ(AddDosHandle(101), 6);
  EXPECT_EQ(AddDosHandle(102), 7);
  RemoveDosHandle(6);
  EXPECT_EQ(FindDosHandle(6), nullptr);
  ASSERT_NE(FindDosHandle(7), nullptr);
  EXPECT_EQ(FindDosHandle(7)->file, 102u);
  EXPECT_FALSE(FindDosHandle(7)->at_end);
  EXPECT_EQ(AddDosHandle(103), 6);
  EXPECT_EQ(FindDosHandle(6)->file, 103u);
  EXPECT_EQ(FindDosHandle(4), nullptr);  // a standard device, never a file
  ForgetDosHandles();
  EXPECT_EQ(FindDosHandle(5), nullptr);
  EXPECT_EQ(AddDosHandle(104), 5);
  ForgetDosHandles();
}

}  // namespace
}  // namespace pc
