// Tests of the terminal key decoder: byte sequences to PC keys, the lone
// ESC, sequences arriving in pieces, and sequences it does not know.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc {
namespace {

// Feeds everything to a fresh decoder in one call, so no case inherits pending bytes or flags from
// another. By default it then lets the escape timeout elapse, which settles a lone ESC or a
// cut-off sequence still in pending; with `timeout` false those bytes yield no key.
std::vector<uint16_t> Decode(const std::string& bytes, bool timeout = true,
                             uint8_t erase = 0x7F) {
  KeyDecoder d;
  d.erase = erase;
  DecodeBytes(d, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (timeout) DecodeTimeout(d);
  return {d.keys.begin(), d.keys.end()};
}

// `bytes` is built from a C string literal in the table, so it ends at the first NUL; a case for
// the byte 00h would need an explicit length. `name` only labels a failure.
struct Case {
  const char* name;
  std::string bytes;
  uint16_t key;
};

TEST(KeyDecoder, SequencesGiveTheirPcKeys) {
  // A hex escape takes every hex digit that follows it, so Alt-1 and Alt-0 split their literals
  // after \x1B; sequences going on with '[', 'O' or 'p' need no split. For the modified keys, the
  // second parameter is one more than the modifier bits: in ESC [ 1 ; 5 D, 5 - 1 = 4 is passed on
  // with the Left key.
  const Case cases[] = {
      {"letter", "a", 0x0061},
      {"high byte", "\xE9", 0x00E9},
      {"CR", "\r", 0x1C0D},
      {"LF", "\n", 0x1C0D},
      {"tab", "\t", 0x0F09},
      {"erase", "\x7F", 0x0E08},
      {"other of 08h/7Fh", "\x08", 0x0E7F},
      {"Ctrl-A", "\x01", 0x0001},
      {"Ctrl-S", "\x13", 0x0013},
      {"Ctrl-Z", "\x1A", 0x001A},
      {"lone ESC", "\x1B", 0x011B},
      {"xterm Up", "\x1B[A", 0x4800},
      {"xterm Down", "\x1B[B", 0x5000},
      {"xterm Right", "\x1B[C", 0x4D00},
      {"xterm Left", "\x1B[D", 0x4B00},
      {"xterm Home", "\x1B[H", 0x4700},
      {"xterm End", "\x1B[F", 0x4F00},
      {"SS3 Left", "\x1BOD", 0x4B00},
      {"SS3 Home", "\x1BOH", 0x4700},
      {"SS3 End", "\x1BOF", 0x4F00},
      {"vt Home", "\x1B[1~", 0x4700},
      {"vt Ins", "\x1B[2~", 0x5200},
      {"vt Del", "\x1B[3~", 0x5300},
      {"vt End", "\x1B[4~", 0x4F00},
      {"PgUp", "\x1B[5~", 0x4900},
      {"PgDn", "\x1B[6~", 0x5100},
      {"rxvt Home", "\x1B[7~", 0x4700},
      {"rxvt End", "\x1B[8~", 0x4F00},
      {"F1 SS3", "\x1BOP", 0x3B00},
      {"F4 SS3", "\x1BOS", 0x3E00},
      {"F1 vt", "\x1B[11~", 0x3B00},
      {"F5", "\x1B[15~", 0x3F00},
      {"F6", "\x1B[17~", 0x4000},
      {"F8", "\x1B[19~", 0x4200},
      {"F10", "\x1B[21~", 0x4400},
      {"F11", "\x1B[23~", 0x8500},
      {"F12", "\x1B[24~", 0x8600},
      {"linux F1", "\x1B[[A", 0x3B00},
      {"linux F5", "\x1B[[E", 0x3F00},
      {"Ctrl-Left", "\x1B[1;5D", 0x7300},
      {"Ctrl-Right", "\x1B[1;5C", 0x7400},
      {"Ctrl-Home", "\x1B[1;5H", 0x7700},
      {"Ctrl-End", "\x1B[1;5F", 0x7500},
      {"Shift-Left", "\x1B[1;2D", 0x4B00},
      {"Alt-Left", "\x1B[1;3D", 0x9B00},
      {"Ctrl-Del", "\x1B[3;5~", 0x9300},
      {"Ctrl-F1", "\x1B[1;5P", 0x5E00},
      {"Shift-F3", "\x1B[1;2R", 0x5600},
      {"rxvt Ctrl-Left", "\x1BOd", 0x7300},
      {"rxvt Ctrl-Right", "\x1BOc", 0x7400},
      {"rxvt Ctrl-Home", "\x1B[7^", 0x7700},
      {"rxvt Ctrl-End", "\x1B[8^", 0x7500},
      {"rxvt Alt-Left", "\x1B\x1B[D", 0x9B00},
      {"keypad Enter", "\x1BOM", 0x1C0D},
      {"keypad 5", "\x1BOu", 0x0035},
      {"Shift-Tab", "\x1B[Z", 0x0F00},
      {"Alt-P", "\x1Bp", 0x1900},
      {"Alt-P upper", "\x1BP", 0x1900},
      {"Alt-X", "\x1Bx", 0x2D00},
      {"Alt-1", "\x1B" "1", 0x7800},
      {"Alt-0", "\x1B" "0", 0x8100},
      {"Alt-Backspace", "\x1B\x7F", 0x0E00},
  };
  for (const Case& c : cases) {
    // Comparing the whole vector also catches a surplus key, such as a final byte leaking out
    // after the right code.
    EXPECT_EQ(Decode(c.bytes), std::vector<uint16_t>{c.key}) << c.name;
  }
}

TEST(KeyDecoder, EraseCharacterDecidesBackspace) {
  // PlainByte compares with `erase` before it looks for 08h and 7Fh, since the erase character is
  // itself one of the two. With erase 08h, the 08h is Backspace and the 7Fh falls through to
  // Ctrl-Backspace.
  EXPECT_EQ(Decode("\x08\x7F", true, 0x08),
            (std::vector<uint16_t>{kKeyBackspace, kKeyCtrlBackspace}));
  EXPECT_EQ(Decode("\x7F\x08", true, 0x7F),
            (std::vector<uint16_t>{kKeyBackspace, kKeyCtrlBackspace}));
}

TEST(KeyDecoder, LoneEscapeWaitsForTheTimeout) {
  KeyDecoder d;
  const uint8_t esc = 0x1B;
  // With a single byte the parser can't tell the Esc key from the start of a sequence, so it
  // reports incomplete and the byte stays in pending.
  DecodeBytes(d, &esc, 1);
  EXPECT_TRUE(d.keys.empty());
  EXPECT_TRUE(DecoderPending(d));
  DecodeTimeout(d);
  EXPECT_EQ(std::vector<uint16_t>(d.keys.begin(), d.keys.end()),
            std::vector<uint16_t>{kKeyEscape});
  EXPECT_FALSE(DecoderPending(d));
  // Two Esc presses, and Esc then a control key, stay separate keys.
  EXPECT_EQ(Decode("\x1B\x1B"), (std::vector<uint16_t>{kKeyEscape, kKeyEscape}));
  // No timeout is needed to separate these: the parser consumes just the ESC when a control
  // character such as 01h follows, and the next pass of Drain decodes that character as a plain
  // byte.
  EXPECT_EQ(Decode("\x1B\x01"), (std::vector<uint16_t>{kKeyEscape, 0x0001}));
  // ESC [ cut off by the timeout is Alt-[, never a stray '['.
  EXPECT_EQ(Decode("\x1B["), std::vector<uint16_t>{0x1A00});
}

TEST(KeyDecoder, SequenceSplitIntoPiecesDecodesOnce) {
  // Each sequence here is ended by its own final byte, so the test never calls DecodeTimeout.
  const std::string bytes = "x\x1B[1;5Dy\x1B[21~\x1BOP";
  const std::vector<uint16_t> expected = {'x', 0x7300, 'y', 0x4400, 0x3B00};
  // The bounds include 0 and all 16 bytes, so either call may get nothing. A cut at 4 leaves ESC [
  // 1 in pending, and the second call must carry on from there.
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    KeyDecoder d;
    DecodeBytes(d, reinterpret_cast<const uint8_t*>(bytes.data()), cut);
    DecodeBytes(d, reinterpret_cast<const uint8_t*>(bytes.data()) + cut,
                bytes.size() - cut);
    EXPECT_EQ(std::vector<uint16_t>(d.keys.begin(), d.keys.end()), expected)
        << "cut at " << cut;
  }
  // Byte by byte as well.
  KeyDecoder d;
  for (char c : bytes) {
    uint8_t b = static_cast<uint8_t>(c);
    DecodeBytes(d, &b, 1);
  }
  EXPECT_EQ(std::vector<uint16_t>(d.keys.begin(), d.keys.end()), expected);
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  // ESC [ ? 1 ; 2 c depends on the check for a private prefix: without it, the final 'c' would be
  // taken for rxvt's Shift-Right.
  const char* unknown[] = {
      "\x1B[99~", "\x1B[1;5X", "\x1B[?1;2c", "\x1B[<0;10;5M", "\x1BOz",
      "\x1B[200~", "\x1B[[Z", "\x1B[E",
  };
  for (const char* seq : unknown) {
    // The trailing 'k' shows where the sequence was taken to end: it must come out once, as
    // itself. The message skips the ESC byte to stay printable.
    EXPECT_EQ(Decode(std::string(seq) + "k"), std::vector<uint16_t>{'k'})
        << "sequence ESC" << (seq + 1);
  }
  // Cut off by another ESC or a control byte: nothing of it leaks, and what
  // follows is decoded afresh.
  EXPECT_EQ(Decode("\x1B[1;\x1B[A"), std::vector<uint16_t>{0x4800});
  // The CR breaks the sequence but isn't consumed with it: ESC [ 1 2 is dropped, and the CR left
  // in pending becomes Enter.
  EXPECT_EQ(Decode("\x1B[12\r"), std::vector<uint16_t>{kKeyEnter});
  // A sequence left incomplete at the timeout is dropped.
  EXPECT_EQ(Decode("\x1B[1;5"), std::vector<uint16_t>{});
  // An endless sequence does not grow without bound.
  KeyDecoder d;
  // Once pending exceeds 64 bytes, the decoder clears it and sets `discarding`; the remaining
  // digits are then skipped without being stored.
  std::string endless = "\x1B[" + std::string(1000, '1');
  DecodeBytes(d, reinterpret_cast<const uint8_t*>(endless.data()), endless.size());
  EXPECT_LT(d.pending.size(), 100u);
  EXPECT_TRUE(d.keys.empty());
  // Still discarding, the decoder drops "1;5" and then 'D', whose value of at least 40h ends the
  // sequence. Only '!' is decoded again.
  const std::string rest = "1;5D!";
  DecodeBytes(d, reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
  EXPECT_EQ(std::vector<uint16_t>(d.keys.begin(), d.keys.end()),
            std::vector<uint16_t>{'!'});
}

TEST(KeyDecoder, CursorReportIsTakenOnlyWhenAwaited) {
  KeyDecoder d;
  // The caller has to set this before the answer arrives, because it alone decides whether a
  // two-parameter sequence ending in 'R' is a report or F3.
  d.awaiting_report = true;
  const std::string bytes = "ab\x1B[12;34Rc";
  DecodeBytes(d, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_TRUE(d.report_ready);
  EXPECT_EQ(d.report_row, 12);
  EXPECT_EQ(d.report_column, 34);
  // The report clears the flag, so one request takes one answer and a later F3 is a key again.
  EXPECT_FALSE(d.awaiting_report);
  // Keys typed ahead of the report are kept.
  EXPECT_EQ(std::vector<uint16_t>(d.keys.begin(), d.keys.end()),
            (std::vector<uint16_t>{'a', 'b', 'c'}));
  // Not awaited, the same bytes are Ctrl-F3 (xterm's modified F3).
  EXPECT_EQ(Decode("\x1B[1;5R"), std::vector<uint16_t>{0x6000});
}

}  // namespace
}  // namespace pc
