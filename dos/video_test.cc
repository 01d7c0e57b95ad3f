// The BIOS video calls on the scripted PC: the video state, and the
// cursor of the active page.
#include "dos/video.h"

#include <gtest/gtest.h>

#include "tests/test_pc.h"

namespace {

TEST(BiosQueries, GiveTheVideoStateAndTheCursorOfTheActivePage) {
  TestPc pc;
  VideoStateResult state = VideoState();
  EXPECT_EQ(state.mode, 3);
  EXPECT_EQ(state.columns, 80);
  EXPECT_EQ(state.page, 0);
  pc.machine.hardware_row = 12;
  pc.machine.hardware_column = 34;
  BiosPosition cursor = BiosCursor();
  EXPECT_EQ(cursor.row, 12);
  EXPECT_EQ(cursor.column, 34);
}

}  // namespace
