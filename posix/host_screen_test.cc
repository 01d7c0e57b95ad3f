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
  EXPECT_EQ(Drain(), "");        // buffered until a flush, as the cells
  ScreenFlush(s);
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
  ScreenFlush(s);
  EXPECT_EQ(Drain(), "\x1b[?25h\x1b[5;1H");
  ScreenPut(s, 4, 0, 'x', 7);
  ScreenFlush(s);
  EXPECT_EQ(Drain(), "\x1b[0mx\x1b[5;1H");
}

// The cells go out as frames: one when it is due, drawing only the cells
// put since the last that the terminal does not show so already; a cell
// put again after others wrote on the terminal is drawn again.
TEST_F(HostScreenTest, FramesDrawWhatChangedWhenDue) {
  HostScreen s;
  ScreenInit(s, pipe_[1], 25, 80, 0);
  ScreenSetCursor(s, 127, 0);
  Text(s, 0, 0, "Reading A.PAS");
  ScreenFrame(s, s.last_frame + kFrameMs);
  EXPECT_EQ(Drain(), "\x1b[?25l\x1b[1;1H\x1b[0mReading A.PAS");
  long sent = s.last_frame;
  // Entries that follow within the frame's time wait, and only the cells
  // that differ from the terminal's go out, the last entry's.
  Text(s, 0, 8, "B.PAS");
  ScreenFrame(s, sent + kFrameMs - 1);
  Text(s, 0, 8, "C.PAS");
  ScreenFrame(s, sent + kFrameMs - 1);
  Text(s, 0, 8, "C.PPP");
  EXPECT_EQ(Drain(), "");
  ScreenFrame(s, sent + kFrameMs);
  EXPECT_EQ(Drain(), "\x1b[1;9HC\x1b[1;12HPP");
  // The same cells again: nothing to draw.
  Text(s, 0, 0, "Reading C.PPP");
  ScreenFlush(s);
  EXPECT_EQ(Drain(), "");
  ScreenForget(s, false);
  ScreenPut(s, 0, 0, 'R', 7);
  ScreenFlush(s);
  EXPECT_EQ(Drain(), "\x1b[1;1H\x1b[0mR");
  // What the screen holds is the framebuffer, whenever the frame goes.
  EXPECT_EQ(CellsText(s.chars.data(), 80), "Reading C.PPP");
}

TEST_F(HostScreenTest, WholeScreenScrollScrollsTheTerminal) {
  HostScreen s;
  ScreenInit(s, pipe_[1], 10, 40, 5);
  ScreenSetCursor(s, 127, 0);
  ScreenFlush(s);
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
