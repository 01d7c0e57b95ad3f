// Tests of the host display: the bytes sent to a terminal, and the lines
// written without one. A pipe stands in for the terminal and for stderr.
#include "posix/host_screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace pc {
namespace {

class HostScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe2(pipe_, O_NONBLOCK), 0); }
  void TearDown() override {
    close(pipe_[0]);
    close(pipe_[1]);
  }
  std::string Drain() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipe_[0], buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
  void Text(HostScreen& s, int row, int column, const std::string& text,
            uint8_t attribute = 7) {
    for (char c : text) {
      ScreenPut(s, row, column++, static_cast<uint8_t>(c), attribute);
    }
  }
  int pipe_[2];
};

TEST_F(HostScreenTest, TerminalGetsPositionedGlyphsInOneWrite) {
  HostScreen s;
  ScreenInit(s, pipe_[1], 25, 80, 0);
  ScreenSetCursor(s, 127, 0);  // hidden
  EXPECT_EQ(Drain(), "\x1b[?25l");
  Text(s, 2, 3, "ab\x01");
  ScreenPut(s, 2, 6, 'B', 15);
  EXPECT_EQ(Drain(), "");  // buffered until a flush
  ScreenFlush(s);
  EXPECT_EQ(Drain(), "\x1b[3;4H\x1b[0mab\u263A\x1b[0;1mB");
  ScreenFlush(s);
  EXPECT_EQ(Drain(), "");  // nothing due
  // Shown, the cursor goes back to its place after drawing.
  ScreenSetCursor(s, 4, 0);
  EXPECT_EQ(Drain(), "\x1b[5;1H\x1b[?25h");
  ScreenPut(s, 4, 0, 'x', 7);
  ScreenFlush(s);
  EXPECT_EQ(Drain(), "\x1b[0mx\x1b[5;1H");
}

TEST_F(HostScreenTest, WholeScreenScrollScrollsTheTerminal) {
  HostScreen s;
  ScreenInit(s, pipe_[1], 10, 40, 5);
  ScreenSetCursor(s, 127, 0);
  Drain();
  Text(s, 9, 0, "last");
  ScreenScroll(s, 0, 0, 9, 39, 7);
  ScreenFlush(s);
  // Screen row 9 is terminal row 15: the screen is the terminal's bottom.
  EXPECT_EQ(Drain(), "\x1b[15;1H\x1b[0mlast\x1b[15;1H\x1b" "D");
  EXPECT_EQ(CellsText(s.chars.data() + 8 * 40, 40), "last");
  EXPECT_EQ(CellsText(s.chars.data() + 9 * 40, 40), "");
}

TEST_F(HostScreenTest, WithoutTerminalEachRowIsWrittenOnceWhenLeft) {
  HostScreen s;
  ScreenInit(s, -1, 25, 80, 0);
  s.line_fd = pipe_[1];
  Text(s, 3, 0, "Reading A.PAS    12 bytes");
  Text(s, 3, 8, "B.PAS     9 bytes   ");
  EXPECT_EQ(Drain(), "");
  ScreenSetCursor(s, 3, 8);  // same row: still open
  EXPECT_EQ(Drain(), "");
  Text(s, 4, 0, "tab\x09\x1b");
  EXPECT_EQ(Drain(), "Reading B.PAS     9 bytes\n");
  ScreenScroll(s, 0, 0, 24, 79, 7);
  EXPECT_EQ(Drain(), "tab\u25CB\u2190\n");
  Text(s, 24, 0, "Done.");
  ScreenSetCursor(s, 127, 0);
  EXPECT_EQ(Drain(), "Done.\n");
  Text(s, 24, 0, "Done. Ended");
  ScreenFinish(s);
  EXPECT_EQ(Drain(), "Ended\n");
  ScreenFinish(s);
  EXPECT_EQ(Drain(), "");
}

TEST_F(HostScreenTest, WithoutTerminalARowWrittenOutGoesOutOnlyWithNewText) {
  HostScreen s;
  ScreenInit(s, -1, 25, 80, 0);
  s.line_fd = pipe_[1];
  Text(s, 5, 0, "File Mask to Scan: ");
  ScreenSetCursor(s, 127, 0);  // hidden: the row is left
  EXPECT_EQ(Drain(), "File Mask to Scan:\n");
  Text(s, 5, 19, "Terminated.");
  Text(s, 6, 0, "next");
  EXPECT_EQ(Drain(), "Terminated.\n");
  ScreenFinish(s);
  EXPECT_EQ(Drain(), "next\n");
  // Rewritten within what went out: nothing more.
  Text(s, 6, 0, "more");
  ScreenFinish(s);
  EXPECT_EQ(Drain(), "");
  // A scroll moves what went out with its row: row 6 is row 5 now.
  ScreenScroll(s, 0, 0, 24, 79, 7);
  Text(s, 5, 4, " and on");
  ScreenFinish(s);
  EXPECT_EQ(Drain(), "and on\n");
}

TEST(HostScreen, AttributeSequences) {
  EXPECT_EQ(AttributeSequence(0x07), "\x1b[0m");
  EXPECT_EQ(AttributeSequence(0x0F), "\x1b[0;1m");
  EXPECT_EQ(AttributeSequence(0x1E), "\x1b[0;1;33;44m");
}

}  // namespace
}  // namespace pc
