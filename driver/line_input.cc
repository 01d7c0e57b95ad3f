// The prompt's line editor: keys from the keyboard
// device (typed-ahead keys first), editing in a field that starts at the
// screen cursor and scrolls sideways when the line outgrows the window.
#include "driver/line_input.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/pc_keys.h"
#include "runtime/console.h"
#include "runtime/keyboard.h"
#include "runtime/memory.h"
#include "runtime/screen.h"

namespace {

// The keys the editor acts on, as TakeKey gives them: the character for
// character keys, the scan code in the high byte for extended keys.
using pc::CtrlKey;
using pc::ExtendedKey;

constexpr int kWordStep = 8;

// The last line ReadLine returned in this run (F8 copies from it).
char previous_line[kLineLimit];
size_t previous_length = 0;

// The line being edited and where it shows on the screen.
struct Editor {
  char text[kLineLimit];
  size_t length = 0;
  size_t position = 0;  // the editing position, 0..length
  int row = 0;          // the field: row, first column and width in cells
  int column = 0;
  int width = 0;
  size_t offset = 0;    // index of the character in the field's first cell
  int drawn = 0;        // cells of the field written by the last redraw
};

// The editor reads keys itself (no Ctrl-S pause, keys left in the keyboard
// buffer); this ends that however ReadLine is left.
struct LineInputScope {
  LineInputScope() { SetLineInput(true); }
  ~LineInputScope() { SetLineInput(false); }
  LineInputScope(const LineInputScope&) = delete;
  LineInputScope& operator=(const LineInputScope&) = delete;
};

// Sets the field up at the screen cursor. The field never reaches the
// window's last column: a character written there makes the screen start a
// new line, which on the bottom row would scroll the prompt away. With the
// cursor in the last column already, the field starts on the next row.
void PlaceField(Editor& e) {
  CursorPosition at = GetCursor();
  if (at.column > 0 && at.column >= WindowColumns() - 1) {
    WriteString("\n");
    at = GetCursor();
  }
  e.row = at.row;
  e.column = at.column;
  // The line's 127 characters plus the cell after its end.
  int room = WindowColumns() - 1 - e.column;
  e.width = std::clamp(room, 0, static_cast<int>(kLineLimit) + 1);
}

// Keeps the editing position inside the field, and the field as full as
// the line allows (after deletions it slides back to show more text).
void AdjustOffset(Editor& e) {
  if (e.width <= 0) {
    e.offset = 0;
    return;
  }
  size_t width = static_cast<size_t>(e.width);
  if (e.position < e.offset) e.offset = e.position;
  if (e.position >= e.offset + width) e.offset = e.position - width + 1;
  size_t fullest = e.length + 1 > width ? e.length + 1 - width : 0;
  e.offset = std::min(e.offset, fullest);
}

// Redraws the field: the visible part of the line, then blanks over what
// the previous redraw left beyond it. Each character takes one cell; a
// TAB, which the screen would expand to several blanks, shows as one blank.
// Then the screen cursor, and with it the hardware cursor, goes to the
// editing position.
void Redraw(Editor& e) {
  // A window that changed its size keeps the field inside it.
  e.row = std::min(e.row, WindowRows() - 1);
  e.column = std::min(e.column, WindowColumns() - 1);
  e.width = std::clamp(WindowColumns() - 1 - e.column, 0,
                       static_cast<int>(kLineLimit) + 1);
  e.drawn = std::min(e.drawn, e.width);
  AdjustOffset(e);
  if (e.width > 0) {
    size_t visible = std::min(e.length - e.offset,
                              static_cast<size_t>(e.width));
    int cells = std::max(static_cast<int>(visible), e.drawn);
    char buffer[kLineLimit + 1];
    for (int i = 0; i < cells; ++i) {
      size_t at = static_cast<size_t>(i);
      char c = at < visible ? e.text[e.offset + at] : ' ';
      buffer[i] = c == '\t' ? ' ' : c;
    }
    if (cells > 0) {
      SetCursor(e.row, e.column);
      WriteString(std::string_view(buffer, static_cast<size_t>(cells)));
    }
    e.drawn = static_cast<int>(visible);
  }
  SetCursor(e.row, e.column + static_cast<int>(e.position - e.offset));
}

void Insert(Editor& e, char c) {
  if (e.length >= kLineLimit) return;
  std::copy_backward(e.text + e.position, e.text + e.length,
                     e.text + e.length + 1);
  e.text[e.position++] = c;
  ++e.length;
}

void DeleteAt(Editor& e, size_t at) {
  if (at >= e.length) return;
  std::copy(e.text + at + 1, e.text + e.length, e.text + at);
  --e.length;
  if (e.position > at) --e.position;
}

void CopyPrevious(Editor& e) {
  if (previous_length <= e.length) return;
  std::copy(previous_line + e.position, previous_line + previous_length,
            e.text + e.position);
  e.length = previous_length;
  e.position = e.length;
}

enum class Outcome { editing, ended, abandoned };

// The next key; 0 when there is none to come. A break that is waiting ends
// the program here (no ErrorGuard is active at the prompt).
uint16_t NextKey() {
  for (;;) {
    uint16_t key = TakeKey();
    if (key != 0) return key;
    if (BreakRequested()) {
      ActOnBreak();
      return 0;
    }
    if (!HasKeyboard()) return 0;
  }
}

// The second key of a Ctrl-Q pair, as its letter (upper case) or control
// character; any other key consumed does nothing.
void QuickCommand(Editor& e, uint16_t key) {
  uint16_t letter = key;
  if (letter >= 'a' && letter <= 'z') letter = static_cast<uint16_t>(letter - 0x20);
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<uint16_t>(letter - 0x40);
  switch (letter) {
    case CtrlKey('S'):
      e.position = 0;
      break;
    case CtrlKey('D'):
      e.position = e.length;
      break;
    case CtrlKey('Y'):
      e.length = e.position;
      break;
    default:
      break;
  }
}

Outcome Apply(Editor& e, uint16_t key) {
  switch (key) {
    case pc::kCharEnter:
    case ExtendedKey(pc::kScanF10):
      return Outcome::ended;
    case pc::kCharEscape:
      return Outcome::abandoned;
    case ExtendedKey(pc::kScanLeft):
    case CtrlKey('S'):
      if (e.position > 0) --e.position;
      break;
    case ExtendedKey(pc::kScanRight):
    case CtrlKey('D'):
      if (e.position < e.length) ++e.position;
      break;
    case ExtendedKey(pc::kScanCtrlLeft):
    case CtrlKey('A'):
      e.position -= std::min<size_t>(e.position, kWordStep);
      break;
    case ExtendedKey(pc::kScanCtrlRight):
    case CtrlKey('F'):
      e.position = std::min<size_t>(e.position + kWordStep, e.length);
      break;
    case ExtendedKey(pc::kScanHome):
      e.position = 0;
      break;
    case ExtendedKey(pc::kScanEnd):
      e.position = e.length;
      break;
    case pc::kCharBackspace:
      if (e.position > 0) DeleteAt(e, e.position - 1);
      break;
    case ExtendedKey(pc::kScanDel):
    case CtrlKey('G'):
      DeleteAt(e, e.position);
      break;
    case CtrlKey('Y'):
    case pc::kCharCtrlBackspace:
      e.length = e.position = 0;
      break;
    case ExtendedKey(pc::kScanF8):
      CopyPrevious(e);
      break;
    case CtrlKey('Q'): {
      uint16_t second = NextKey();
      if (second == 0) return Outcome::abandoned;
      QuickCommand(e, second);
      break;
    }
    default:
      // Characters: TAB, the printable bytes and 80h up. Every other
      // control or extended key does nothing here.
      if (key == pc::kCharTab || (key >= 0x20 && key <= 0xFF)) {
        Insert(e, static_cast<char>(key));
      }
      break;
  }
  return Outcome::editing;
}

}  // namespace

void ResetLineInput() { previous_length = 0; }

std::optional<std::string_view> ReadLine() {
  LineInputScope line_input;
  Editor e;
  PlaceField(e);
  Redraw(e);
  for (;;) {
    uint16_t key = NextKey();
    Outcome outcome = key == 0 ? Outcome::abandoned : Apply(e, key);
    if (outcome == Outcome::abandoned) {
      HideHardwareCursor();
      return std::nullopt;
    }
    if (outcome == Outcome::ended) break;
    Redraw(e);
  }
  // The cursor goes to the end of the shown line, then the next text
  // starts on the row below.
  e.position = e.length;
  Redraw(e);
  WriteString("\n");
  HideHardwareCursor();
  std::copy(e.text, e.text + e.length, previous_line);
  previous_length = e.length;
  return WorkCopy(std::string_view(e.text, e.length));
}
