// Key events to PC keys. The virtual-key codes are those of the Win32
// headers, which this file does not include.
#include "platform/win32_keys.h"

#include <string>

#include "platform/extended_keys.h"
#include "platform/pc_keys.h"
#include "platform/utf16.h"

namespace pc {
namespace {

enum VirtualKey : uint16_t {
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,  // Alt
  kVkPause = 0x13,
  kVkCapital = 0x14,
  kVkEscape = 0x1B,
  kVkPrior = 0x21,
  kVkNext = 0x22,
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkInsert = 0x2D,
  kVkDelete = 0x2E,
  kVkLeftWin = 0x5B,
  kVkApps = 0x5D,
  kVkF1 = 0x70,
  kVkF12 = 0x7B,
  kVkNumLock = 0x90,
  kVkScroll = 0x91,
  kVkLeftShift = 0xA0,
  kVkRightMenu = 0xA5,
};

NamedKey KeyOf(uint16_t vk) {
  switch (vk) {
    case kVkUp: return kUp;
    case kVkDown: return kDown;
    case kVkLeft: return kLeft;
    case kVkRight: return kRight;
    case kVkHome: return kHome;
    case kVkEnd: return kEnd;
    case kVkPrior: return kPageUp;
    case kVkNext: return kPageDown;
    case kVkInsert: return kInsert;
    case kVkDelete: return kDelete;
    default:
      if (vk >= kVkF1 && vk <= kVkF12) {
        return static_cast<NamedKey>(kF1 + (vk - kVkF1));
      }
      return kNoNamedKey;
  }
}

bool LoneModifier(uint16_t vk) {
  return vk == kVkShift || vk == kVkControl || vk == kVkMenu ||
         vk == kVkPause || vk == kVkCapital || vk == kVkNumLock ||
         vk == kVkScroll || (vk >= kVkLeftWin && vk <= kVkApps) ||
         (vk >= kVkLeftShift && vk <= kVkRightMenu);
}

// A key of the PC's table whose event came without its character (Wine
// sends Esc as virtual key 1Bh alone): the character and the scan code the
// key has, from its virtual key; character 0 for any other key.
struct TableKey {
  uint8_t character = 0;
  uint8_t scan = 0;
};
TableKey CharacterOfVirtualKey(uint16_t vk, bool ctrl, bool alt) {
  switch (vk) {
    case kVkEscape: return {kCharEscape, kScanEscape};
    case kVkReturn: return {kCharEnter, kScanEnter};
    case kVkBack:
      return {ctrl ? kCharCtrlBackspace : kCharBackspace, kScanBackspace};
    case kVkTab: return {kCharTab, kScanTab};
    default:
      // Ctrl and a letter: its control character (the line editor's keys).
      if (ctrl && !alt && vk >= 'A' && vk <= 'Z') {
        return {CtrlKey(static_cast<char>(vk)), 0};
      }
      return {};
  }
}

// The keys of one press, before the repeat count.
void OnePress(ConsoleKeyMapper& m, const ConsoleKeyEvent& e,
              std::deque<uint16_t>& out) {
  uint32_t c = e.character;
  uint16_t scan = e.scan;
  bool alt = (e.control & (kLeftAltPressed | kRightAltPressed)) != 0;
  bool ctrl = (e.control & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
  bool shift = (e.control & kShiftPressed) != 0;
  if (c == 0) {
    TableKey key = CharacterOfVirtualKey(e.virtual_key, ctrl, alt);
    c = key.character;
    if (scan == 0) scan = key.scan;
  }
  bool alt_gr = (e.control & kRightAltPressed) &&
                (e.control & kLeftCtrlPressed) && c != 0;
  if (alt_gr) alt = ctrl = false;
  auto push = [&](uint16_t key) {
    if (key != 0) out.push_back(key);  // 0000h is the break's key
  };

  NamedKey named = KeyOf(e.virtual_key);
  if (named != kNoNamedKey) {
    push(NamedKeyCode(named, (shift ? kShiftHeld : 0) | (alt ? kAltHeld : 0) |
                                 (ctrl ? kCtrlHeld : 0)));
    return;
  }
  if (LoneModifier(e.virtual_key)) return;
  if (alt && !ctrl) {
    uint16_t vk = e.virtual_key;
    uint8_t typed = c != 0 && c < 0x80 ? static_cast<uint8_t>(c)
                    : (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')
                        ? static_cast<uint8_t>(vk)
                        : 0;
    push(AltKeyCode(typed, kCharBackspace));
    return;
  }
  if (c == 0) {
    if (ctrl && e.virtual_key == '2') push(0x0300);  // Ctrl-@
    return;
  }
  if (c == kCharTab && shift) {
    push(ExtendedKey(kScanTab));
    return;
  }
  if (c >= 0xD800 && c <= 0xDBFF) {
    m.high_surrogate = static_cast<uint16_t>(c);
    return;
  }
  std::wstring units(1, static_cast<wchar_t>(c));
  if (c >= 0xDC00 && c <= 0xDFFF) {
    if (m.high_surrogate == 0) return;
    units.insert(units.begin(), static_cast<wchar_t>(m.high_surrogate));
  }
  m.high_surrogate = 0;
  if (c < 0x80) {
    push(BiosKey(static_cast<uint8_t>(scan), static_cast<uint8_t>(c)));
    return;
  }
  for (char b : Utf16ToUtf8(units)) push(BiosKey(0, static_cast<uint8_t>(b)));
}

}  // namespace

void MapConsoleKey(ConsoleKeyMapper& mapper, const ConsoleKeyEvent& event,
                   std::deque<uint16_t>& keys) {
  if (!event.key_down) return;
  int presses = event.repeat == 0 ? 1 : event.repeat;
  for (int i = 0; i < presses; ++i) OnePress(mapper, event, keys);
}

}  // namespace pc
