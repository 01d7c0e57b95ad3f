// Standard output's device on the scripted PC: the translation of line
// ends, failed writes, and the hardware cursor when it is selected.
#include "runtime/devices.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/error_guard.h"
#include "platform/pc_keys.h"
#include "runtime/console.h"
#include "runtime/devices.h"
#include "runtime/errors.h"
#include "runtime/keyboard.h"
#include "runtime/screen.h"
#include "tests/test_pc.h"

namespace {

TEST(Stdout, TranslatesLineEndsAndCarriageReturns) {
  TestPc pc;
  SelectOutput(Device::stdout_);
  WriteString("a\rb\nc");
  WriteNewline();
  FlushOutput(Device::stdout_);
  EXPECT_EQ(pc.machine.stdout_bytes, "a b\r\nc\r\n");
  EXPECT_EQ(pc.machine.Row(0), "");  // nothing on the display
}

// Line ends at every position of strings of every short length (the
// translation looks at sixteen or eight bytes at a time), and a stream of several
// buffers' worth written in pieces of many sizes, so that line ends fall
// on and around every point where the buffer is handed over.
TEST(Stdout, TranslatesLineEndsAtEveryPositionAndAcrossHandovers) {
  TestPc pc;
  SelectOutput(Device::stdout_);
  std::string all;
  for (size_t n = 1; n <= 40; ++n) {
    for (size_t at = 0; at < n; ++at) {
      for (char special : {'\n', '\r'}) {
        std::string text(n, 'x');
        text[at] = special;
        text[n - 1 - at] = special == '\n' ? '\r' : '\n';
        text[0] = static_cast<char>(0x80 + n);  // high bytes pass as they are
        WriteString(text);
        all += text;
      }
    }
  }
  uint32_t seed = 12345;
  for (int piece = 0; piece < 4000; ++piece) {
    seed = seed * 1103515245 + 12345;
    std::string text((seed >> 16) % 61, static_cast<char>('a' + piece % 26));
    for (char& c : text) {
      seed = seed * 1103515245 + 12345;
      if ((seed >> 16) % 9 == 0) c = '\n';
    }
    WriteString(text);
    all += text;
  }
  FlushOutput(Device::stdout_);
  ASSERT_EQ(pc.machine.stdout_bytes.size(), StdoutTranslation(all).size());
  EXPECT_TRUE(pc.machine.stdout_bytes == StdoutTranslation(all));
}

TEST(Stdout, FailedOrShortWriteRaises2001) {
  for (int variant = 0; variant < 3; ++variant) {
    TestPc pc;
    if (variant == 0) pc.machine.stdout_capacity = 3;
    if (variant == 1) pc.machine.stdout_short_write = true;
    if (variant == 2) pc.machine.keyboard = false, pc.machine.stdout_write_errors = 1;
    SelectOutput(Device::stdout_);
    auto error = ErrorGuard([&] {
      WriteString("hello");
      FlushOutput(Device::stdout_);
    });
    ASSERT_TRUE(error) << variant;
    EXPECT_EQ(error->code, kErrorWriteFailed);
  }
}

TEST(Stdout, SelectShowsTheHardwareCursorAtTheScreenCursor) {
  TestPc pc;
  WriteString("abc");
  EXPECT_FALSE(pc.machine.hardware_cursor_visible);
  SelectOutput(Device::stdout_);
  EXPECT_TRUE(pc.machine.hardware_cursor_visible);
  EXPECT_EQ(pc.machine.hardware_column, 3);
  auto error = ErrorGuard([] { SelectOutput(Device::keyboard); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, kErrorNotWritable);
}

}  // namespace
