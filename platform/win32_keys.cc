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
  kVkTab = 0x09,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,  // Alt
  kVkPause = 0x13,
  kVkCapital = 0x14,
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

// The keys of one press, before the repeat count.
void OnePress(ConsoleKeyMapper& m, const ConsoleKeyEvent& e,
              std::deque<uint16_t>& out) {
  uint32_t c = e.character;
  bool alt = (e.control & (kLeftAltPressed | kRightAltPressed)) != 0;
  bool ctrl = (e.control & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
  bool shift = (e.control & kShiftPressed) != 0;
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
    push(BiosKey(static_cast<uint8_t>(e.scan), static_cast<uint8_t>(c)));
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
