// The prompt's line editor on the scripted PC: the
// editing keys, the 127-character limit, Esc, typed-ahead keys, Ctrl-Break,
// and the sideways-scrolling field on a narrow window.
#include "driver/line_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/pc_keys.h"
#include "runtime/console.h"
#include "runtime/keyboard.h"
#include "runtime/screen.h"
#include "tests/test_pc.h"

namespace {

using pc::ExtendedKey;
// Plays scripted keys into ReadLine on a simulated PC and checks the returned line, the screen
// rows, the cursor and the keys left waiting. A case builds its TestPc, draws the prompt where its
// position matters, queues the keys and then reads. Keys go in at once through machine.keys or
// spread over idle time through machine.timed_keys. A script without an ending key makes the wait
// throw pc::ProgramEnded, which lets a case look at the screen in the middle of editing.
constexpr uint16_t kEnter = pc::kKeyEnter, kEsc = pc::kKeyEscape,
                   kBackspace = pc::kKeyBackspace,
                   kCtrlBackspace = pc::kKeyCtrlBackspace,
                   kLeft = ExtendedKey(pc::kScanLeft),
                   kRight = ExtendedKey(pc::kScanRight),
                   kCtrlLeft = ExtendedKey(pc::kScanCtrlLeft),
                   kCtrlRight = ExtendedKey(pc::kScanCtrlRight),
                   kHome = ExtendedKey(pc::kScanHome),
                   kEnd = ExtendedKey(pc::kScanEnd),
                   kDel = ExtendedKey(pc::kScanDel),
                   kF8 = ExtendedKey(pc::kScanF8),
                   kF10 = ExtendedKey(pc::kScanF10),
                   kBreak = pc::kScriptedBreak;

constexpr uint16_t Ctrl(char letter) { return pc::CtrlKey(letter); }

const std::string kPrompt = "File Mask to Scan: ";

void Type(TestPc& pc, const std::string& text) {
  // The cast to uint8_t keeps a character such as 0x82 a plain key code; where char is signed,
  // widening it directly would give 0xFF82.
  for (char c : text) pc.machine.keys.push_back(static_cast<uint8_t>(c));
}

void Press(TestPc& pc, const std::vector<uint16_t>& keys) {
  for (uint16_t k : keys) pc.machine.keys.push_back(k);
}

// Keys that arrive one at a time while the editor waits, as a person
// types them: far more keys than the TypeAheadRing holds.
void Feed(TestPc& pc, const std::vector<uint16_t>& keys) {
  // Times count on from the idle calls already made, so the first key falls due 1,000,000 calls
  // from now and the second 2,000,000 from now.
  long at = pc.machine.idle_calls;
  for (uint16_t k : keys) {
    at += 1000000;
    pc.machine.timed_keys.emplace(at, k);
  }
}

std::vector<uint16_t> Keys(const std::string& text) {
  std::vector<uint16_t> keys;
  for (char c : text) keys.push_back(static_cast<uint8_t>(c));
  return keys;
}

// Copies the line out of the editor's working area, so the result doesn't depend on what a later
// ReadLine puts there. An abandoned line stays nullopt, which is different from an empty one.
std::optional<std::string> Read() {
  std::optional<std::string_view> line = ReadLine();
  if (!line) return std::nullopt;
  EXPECT_EQ((*line)[line->size()], '\0');  // handed out NUL-terminated
  return std::string(*line);
}

struct EditCase {
  const char* name;
  std::vector<uint16_t> keys;  // Enter is added at the end
  std::string line;
};

TEST(LineEditor, EditingKeys) {
  const uint16_t A = 'A', B = 'B', C = 'C', D = 'D', X = 'X', Y = 'Y',
                 Z = 'Z';
  std::vector<uint16_t> digits;
  for (char c = '0'; c <= '9'; ++c) digits.push_back(static_cast<uint8_t>(c));
  // Ten digits leave the editing position at 10, enough to tell a jump of eight from a jump to the
  // end: Ctrl-Left lands on 2 and gives "01X23456789". From Home, one Ctrl-Right lands on 8 and a
  // second stops at 10, not 16.
  auto with_digits = [&](std::vector<uint16_t> tail) {
    std::vector<uint16_t> keys = digits;
    keys.insert(keys.end(), tail.begin(), tail.end());
    return keys;
  };
  // Most rows type a marker after the key under test, so the place where it lands shows the
  // editing position. Ctrl-Q takes the next key as the second half of a command: S is Home, D is
  // End, and Y deletes from the position to the end of the line. Another key there is lost with
  // it, even Enter, so that row needs the Enter added below to finish.
  const EditCase cases[] = {
      {"nothing typed", {}, ""},
      {"left inserts before", {X, Y, kLeft, Z}, "XZY"},
      {"ctrl-s is left", {X, Y, Ctrl('S'), Z}, "XZY"},
      {"left stops at the start", {X, kLeft, kLeft, Z}, "ZX"},
      {"right", {A, B, C, kHome, kRight, Z}, "AZBC"},
      {"ctrl-d is right", {A, B, C, kHome, Ctrl('D'), Z}, "AZBC"},
      {"right stops at the end", {A, kRight, Z}, "AZ"},
      {"ctrl-left eight", with_digits({kCtrlLeft, X}), "01X23456789"},
      {"ctrl-left to the start", with_digits({kCtrlLeft, kCtrlLeft, X}),
       "X0123456789"},
      {"ctrl-a", with_digits({Ctrl('A'), X}), "01X23456789"},
      {"ctrl-right eight", with_digits({kHome, kCtrlRight, X}),
       "01234567X89"},
      {"ctrl-right to the end", with_digits({kHome, kCtrlRight, kCtrlRight, X}),
       "0123456789X"},
      {"ctrl-f", with_digits({kHome, Ctrl('F'), X}), "01234567X89"},
      {"home", {A, B, kHome, X}, "XAB"},
      {"ctrl-q s", {A, B, Ctrl('Q'), 'S', X}, "XAB"},
      {"ctrl-q ctrl-s", {A, B, Ctrl('Q'), Ctrl('S'), X}, "XAB"},
      {"end", {A, B, kHome, kEnd, X}, "ABX"},
      {"ctrl-q d", {A, B, kHome, Ctrl('Q'), 'd', X}, "ABX"},
      {"backspace", {A, B, C, kLeft, kBackspace}, "AC"},
      {"backspace at the start", {A, B, kHome, kBackspace}, "AB"},
      {"del", {A, B, C, kHome, kDel}, "BC"},
      {"del at the end", {A, B, kDel}, "AB"},
      {"ctrl-g is del", {A, B, C, kLeft, Ctrl('G')}, "AB"},
      {"ctrl-q y", {A, B, C, D, kLeft, kLeft, Ctrl('Q'), 'Y'}, "AB"},
      {"ctrl-q y then typing", {A, B, C, kHome, Ctrl('Q'), 'y', X}, "X"},
      {"ctrl-y", {A, B, kLeft, Ctrl('Y'), D}, "D"},
      {"ctrl-backspace", {A, B, kCtrlBackspace, D}, "D"},
      {"ctrl-q other key is swallowed", {A, Ctrl('Q'), X, B}, "AB"},
      {"ctrl-q then enter is swallowed", {A, Ctrl('Q'), kEnter, B}, "AB"},
      {"tab and high bytes are characters",
       {A, pc::kKeyTab, 0x82, 0xFF},
       "A\t\x82\xFF"},
      {"keys without a function do nothing",
       {A, Ctrl('Z'), Ctrl('C'), Ctrl('E'), Ctrl('X'), Ctrl('R'), Ctrl('V'),
        0x1C0A, 0x4800, 0x5000, 0x4900, 0x5100, 0x5200, 0x3B00, 0x8500, B},
       "AB"},
  };
  for (const EditCase& c : cases) {
    // A fresh PC for each row keeps keys left over from a failed row out of the next one.
    TestPc pc;
    Press(pc, c.keys);
    Press(pc, {kEnter});
    // A nullopt result compares unequal to any string, so an abandoned line fails even the row
    // that expects "".
    EXPECT_EQ(Read(), c.line) << c.name;
    EXPECT_TRUE(pc.machine.keys.empty()) << c.name;
  }
}

TEST(LineEditor, F10EndsTheLine) {
  TestPc pc;
  Type(pc, "*.PAS");
  Press(pc, {kF10, 'Q'});
  EXPECT_EQ(Read(), "*.PAS");
  // The key after F10 is left waiting.
  EXPECT_EQ(TakeWaitingKeys(), std::vector<uint16_t>{'Q'});
}

TEST(LineEditor, F8CopiesTheRestOfALongerPreviousLine) {
  TestPc pc;
  // Each line read becomes the previous line of the next read, so the order of these three reads
  // matters.
  Type(pc, "ABCDEF");
  Press(pc, {kEnter});
  ASSERT_EQ(Read(), "ABCDEF");

  Type(pc, "XY");
  // The position is 2 after "XY", so F8 copies "CDEF" from index 2 on, and Z goes in behind it.
  Press(pc, {kF8, 'Z', kEnter});
  EXPECT_EQ(Read(), "XYCDEFZ");  // the editing position moved to the end

  Type(pc, "XYZ");
  // With the position at 1, F8 takes "YCDEFZ" from the previous line "XYCDEFZ" and overwrites "YZ"
  // with it.
  Press(pc, {kHome, kRight, kF8, kEnter});
  EXPECT_EQ(Read(), "XYCDEFZ");  // from the position on, over the rest

  Type(pc, "123456789");  // longer than the previous line: nothing
  Press(pc, {kHome, kF8, kEnter});
  EXPECT_EQ(Read(), "123456789");
}

TEST(LineEditor, KeepsTheFirst127CharactersWithoutABeep) {
  TestPc pc;
  std::string typed;
  // The last three of the 130 characters find the line full and are dropped.
  for (int i = 0; i < 130; ++i) typed += static_cast<char>('A' + i % 26);
  std::vector<uint16_t> keys = Keys(typed);
  keys.push_back(kHome);
  keys.push_back('#');  // a full line takes no insertion anywhere
  keys.push_back(kEnd);
  // Backspace at the end brings the line from 127 to 126 characters; '!' fills it again and '?' is
  // refused. The result is therefore the first 126 typed characters and "!".
  keys.push_back(kBackspace);
  keys.push_back('!');  // after a deletion there is room for one
  keys.push_back('?');
  keys.push_back(kEnter);
  Feed(pc, keys);
  EXPECT_EQ(Read(), typed.substr(0, 126) + "!");
  EXPECT_EQ(pc.machine.bells, 0);
}

TEST(LineEditor, EnterStartsTheNextRow) {
  TestPc pc;
  SetCursor(3, 0);
  WriteString(kPrompt);
  WriteString("leftover text to clear");  // stale text after the prompt
  SetCursor(3, static_cast<int>(kPrompt.size()));
  Type(pc, "*.PAS");
  // Enter takes the whole line wherever the editing position is; Home puts it at 0 to show that
  // nothing is cut off.
  Press(pc, {kHome, kEnter});
  EXPECT_EQ(Read(), "*.PAS");
  EXPECT_EQ(pc.machine.Row(3), kPrompt + "*.PAS");  // the rest is cleared
  EXPECT_EQ(GetCursor().row, 4);
  EXPECT_EQ(GetCursor().column, 0);
  WriteString("next");
  EXPECT_EQ(pc.machine.Row(4), "next");
}

TEST(LineEditor, EnterOnTheBottomRowScrollsOnce) {
  TestPc pc;
  SetCursor(23, 0);
  // The newline leaves the cursor on row 24, the bottom one, where the prompt then goes. A single
  // scroll moves "above" to row 22 and the prompt to row 23; a second would show both one row
  // higher.
  WriteString("above\n");
  WriteString(kPrompt);
  Type(pc, "A");
  Press(pc, {kEnter});
  EXPECT_EQ(Read(), "A");
  EXPECT_EQ(pc.machine.Row(22), "above");
  EXPECT_EQ(pc.machine.Row(23), kPrompt + "A");
  EXPECT_EQ(pc.machine.Row(24), "");
  EXPECT_EQ(GetCursor().row, 24);
  EXPECT_EQ(GetCursor().column, 0);
}

TEST(LineEditor, EscAbandonsAndLeavesTheCursorAtTheEditingPosition) {
  TestPc pc;
  SetCursor(5, 0);
  WriteString(kPrompt);
  Type(pc, "ABC");
  // Left moves the position from 3 to 2, so the cursor must stay two cells into the field, not
  // behind the "C".
  Press(pc, {kLeft, kEsc, 'Q'});
  EXPECT_EQ(Read(), std::nullopt);
  EXPECT_EQ(pc.machine.Row(5), kPrompt + "ABC");
  EXPECT_EQ(GetCursor().row, 5);
  EXPECT_EQ(GetCursor().column, static_cast<int>(kPrompt.size()) + 2);
  EXPECT_EQ(TakeWaitingKeys(), std::vector<uint16_t>{'Q'});
}

TEST(LineEditor, WithoutAKeyboardThereIsNoLine) {
  TestPc pc;
  WriteString(kPrompt);
  // The keyboard goes away only after the prompt is written. The editor then gives up as it does
  // for Esc, and the row holds just the prompt, whose trailing blank Row() doesn't return.
  pc.machine.keyboard = false;
  EXPECT_EQ(Read(), std::nullopt);
  EXPECT_EQ(pc.machine.Row(0), kPrompt.substr(0, kPrompt.size() - 1));
}

TEST(LineEditor, TypedAheadKeysComeFirst) {
  TestPc pc;
  Type(pc, "AB");
  Press(pc, {kLeft});
  WriteString(kPrompt);  // polls: the keys move into the TypeAheadRing
  ASSERT_TRUE(pc.machine.keys.empty());
  Type(pc, "C");
  Press(pc, {kEnter});
  // The ring's A, B and Left have to act before the machine's C: "AB", back one, then C between
  // them. Taking the machine's keys first would end the line as "C".
  EXPECT_EQ(Read(), "ACB");
  EXPECT_TRUE(TakeWaitingKeys().empty());
}

TEST(LineEditor, CtrlSPauseIsBackOnAfterTheLine) {
  TestPc pc;
  // An empty line is read first, so the check below sees the state the editor leaves behind. While
  // editing, Ctrl-S means Left; afterwards it has to pause again.
  Press(pc, {kEnter});
  ASSERT_EQ(Read(), "");
  Press(pc, {Ctrl('S'), 'Q'});
  EXPECT_FALSE(KeyPressed());  // paused; the resuming key is discarded
}

TEST(LineEditor, CtrlBreakWhileWaitingEndsAsInterrupted) {
  TestPc pc;
  WriteString(kPrompt);
  Type(pc, "AB");
  Press(pc, {kBreak, 'Q'});
  // The exception is caught by hand because its status matters as well as its type. ReadLine must
  // not return here, and FAIL reports it if it does.
  try {
    ReadLine();
    FAIL() << "the program should have ended";
  } catch (const pc::ProgramEnded& end) {
    EXPECT_EQ(end.status, pc::kStatusEndedByBreak);
  }
}

TEST(LineEditor, HardwareCursorWaitsAtTheEditingPosition) {
  TestPc pc;
  SetCursor(2, 0);
  WriteString(kPrompt);
  Type(pc, "ABCD");
  // Two steps left of the end of "ABCD" is position 2, so the hardware cursor belongs two cells
  // behind the prompt.
  Press(pc, {kLeft, kLeft});
  // The script runs out while the editor waits for the next key.
  EXPECT_THROW(ReadLine(), pc::ProgramEnded);
  EXPECT_TRUE(pc.machine.hardware_cursor_visible);
  EXPECT_EQ(pc.machine.hardware_row, 2);
  EXPECT_EQ(pc.machine.hardware_column, static_cast<int>(kPrompt.size()) + 2);
}

// A 40-column window with the prompt on the bottom row leaves a field of
// 20 cells (columns 19 to 38) for a line of up to 127 characters. Every
// prefix of a key script is replayed on a fresh PC until the script runs
// out while the editor waits; then the screen must show, in the field, the
// part of the line around the editing position, with nothing stale, the
// rows above and the prompt untouched, and the hardware cursor at the
// editing position.
struct NarrowModel {
  // A plain string and position stand beside the editor as the expected result, with position kept
  // between 0 and text.size(). There is no 127-character limit and no command beyond the keys in
  // the switch. A key not listed there is inserted as a character, so scripts for this model must
  // keep to these keys and short lines.
  std::string text;
  size_t position = 0;
  void Apply(uint16_t key) {
    switch (key) {
      case kHome: position = 0; break;
      case kEnd: position = text.size(); break;
      case kLeft: if (position > 0) --position; break;
      case kRight: if (position < text.size()) ++position; break;
      case kDel: if (position < text.size()) text.erase(position, 1); break;
      case kBackspace:
        // The position steps back first, so the character to its left is the one erased.
        if (position > 0) text.erase(--position, 1);
        break;
      default:
        text.insert(position++, 1, static_cast<char>(key));
    }
  }
};

void CheckNarrowField(const std::vector<uint16_t>& keys, size_t count) {
  constexpr int kColumns = 40, kRows = 25, kField = 20;
  // The prompt is 19 characters long, so the field starts at column 19.
  const int c0 = static_cast<int>(kPrompt.size());
  TestPc pc(kRows, kColumns);
  SetCursor(22, 0);
  // Two full rows above the prompt bring the cursor to row 24 without a scroll; a stray scroll by
  // the editor would move them and fail the row checks.
  WriteString("row 22\nrow 23\n");
  WriteString(kPrompt);
  NarrowModel model;
  for (size_t i = 0; i < count; ++i) model.Apply(keys[i]);
  // The editor gets the same prefix of the script that the model has just applied.
  Feed(pc, std::vector<uint16_t>(keys.begin(), keys.begin() + static_cast<long>(count)));
  EXPECT_THROW(ReadLine(), pc::ProgramEnded);
  SCOPED_TRACE("after " + std::to_string(count) + " keys");

  EXPECT_EQ(pc.machine.Row(22), "row 22");
  EXPECT_EQ(pc.machine.Row(23), "row 23");
  std::string row = pc.machine.Row(24);
  // Row() comes back without its trailing blanks, so it is padded to 40 columns before cells are
  // picked by index.
  row.resize(kColumns, ' ');
  ASSERT_EQ(row.substr(0, kPrompt.size()), kPrompt);
  EXPECT_EQ(row[kColumns - 1], ' ');  // never written: it would scroll

  CursorPosition at = GetCursor();
  ASSERT_EQ(at.row, 24);
  ASSERT_GE(at.column, c0);
  ASSERT_LT(at.column, c0 + kField);
  // Guards the unsigned subtraction below, which would wrap if the cursor stood further into the
  // field than the position in the line.
  ASSERT_GE(model.position, static_cast<size_t>(at.column - c0));
  // The scroll offset is worked out from where the cursor stands. After 60 letters the position is
  // 60 and the cursor is in column 38, 19 cells into the field, so the offset is 41 and the field
  // must show the last 19 letters.
  size_t offset = model.position - static_cast<size_t>(at.column - c0);
  std::string shown = model.text.substr(offset, kField);
  std::string field = row.substr(kPrompt.size(), kField);
  EXPECT_EQ(field, shown + std::string(kField - shown.size(), ' '));
  // The field is as full as the line allows.
  if (model.text.size() + 1 >= kField) {
    // From 19 characters on, at most one cell may stay blank: the one the cursor needs behind the
    // end of the line.
    EXPECT_GE(shown.size() + 1, static_cast<size_t>(kField));
  }
  EXPECT_TRUE(pc.machine.hardware_cursor_visible);
  EXPECT_EQ(pc.machine.hardware_row, at.row);
  EXPECT_EQ(pc.machine.hardware_column, at.column);
}

TEST(LineEditor, LongLineOnANarrowWindowScrollsSidewaysOnly) {
  std::vector<uint16_t> keys;
  for (int i = 0; i < 60; ++i) {
    keys.push_back(static_cast<uint16_t>('A' + i % 26));
  }
  keys.push_back(kHome);
  // The script goes on to shorten the line to 57 characters, walk to position 25 and insert '#'
  // there. The 30 Lefts then run four past the start, and after End the 50 Backspaces leave 8 of
  // 58 characters, so a long field has to be blanked again.
  for (int i = 0; i < 3; ++i) keys.push_back(kDel);
  for (int i = 0; i < 25; ++i) keys.push_back(kRight);
  keys.push_back('#');
  for (int i = 0; i < 30; ++i) keys.push_back(kLeft);
  keys.push_back(kEnd);
  for (int i = 0; i < 50; ++i) keys.push_back(kBackspace);
  for (size_t count = 0; count <= keys.size(); ++count) {
    CheckNarrowField(keys, count);
    // An ASSERT in CheckNarrowField only leaves that function, so the loop has to stop itself.
    // Otherwise one fault would be reported again for the longer prefixes.
    if (testing::Test::HasFailure()) break;
  }
}

TEST(LineEditor, LongLineOnANarrowWindowEndsBelowThePrompt) {
  TestPc pc(25, 40);
  SetCursor(23, 0);
  WriteString("above\n");
  WriteString(kPrompt);
  std::string typed;
  for (int i = 0; i < 60; ++i) typed += static_cast<char>('a' + i % 26);
  std::vector<uint16_t> keys = Keys(typed);
  // Home scrolls the field back to the start of the line; Enter must still bring the end into view
  // before it moves to the next row.
  keys.push_back(kHome);
  keys.push_back(kEnter);
  Feed(pc, keys);
  EXPECT_EQ(Read(), typed);
  // The one scroll is the new line after Enter; the field shows the end.
  EXPECT_EQ(pc.machine.Row(22), "above");
  EXPECT_EQ(pc.machine.Row(23), kPrompt + typed.substr(60 - 19));
  EXPECT_EQ(GetCursor().row, 24);
  EXPECT_EQ(GetCursor().column, 0);
}

TEST(LineEditor, TabTakesOneCellOfTheField) {
  TestPc pc;
  WriteString(kPrompt);
  Press(pc, {'A', pc::kKeyTab, 'B', kEsc});
  EXPECT_EQ(Read(), std::nullopt);
  // The tab is stored as a character but drawn as one blank, so three characters put the cursor
  // exactly three cells on.
  EXPECT_EQ(pc.machine.Row(0), kPrompt + "A B");
  EXPECT_EQ(GetCursor().column, static_cast<int>(kPrompt.size()) + 3);
}

TEST(LineEditor, PromptInTheLastColumnMovesTheFieldToTheNextRow) {
  TestPc pc(25, 40);
  // The prompt fills columns 20 to 38 and leaves the cursor in column 39, the last one, which the
  // editor doesn't write to. The field therefore starts on a new row, which scrolls once, and
  // Enter scrolls again: the prompt ends on row 22 and the line on row 23.
  SetCursor(24, 39 - static_cast<int>(kPrompt.size()));
  WriteString(kPrompt);
  ASSERT_EQ(GetCursor().column, 39);
  Type(pc, "XYZ");
  Press(pc, {kEnter});
  EXPECT_EQ(Read(), "XYZ");
  EXPECT_EQ(pc.machine.Row(22), std::string(20, ' ') + kPrompt.substr(0, kPrompt.size() - 1));
  EXPECT_EQ(pc.machine.Row(23), "XYZ");
}

}  // namespace
