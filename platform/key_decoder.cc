// Terminal input to PC keys: plain bytes, CSI and SS3 escape sequences of
// the xterm, rxvt and Linux console families, and ESC-prefixed Alt keys.
#include "platform/key_decoder.h"

#include <vector>

namespace pc {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kLongestSequence = 64;

// Keys that have a scan code of their own with Shift, Ctrl and Alt.
enum Extended {
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert,
  kDelete, kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kNone,
};

struct ScanCodes {
  uint8_t plain, shift, ctrl, alt;
};

constexpr ScanCodes kScan[] = {
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {kScanLeft, kScanLeft, kScanCtrlLeft, 0x9B},
    {kScanRight, kScanRight, kScanCtrlRight, 0x9D},
    {kScanHome, kScanHome, 0x77, 0x97},
    {kScanEnd, kScanEnd, 0x75, 0x9F},
    {0x49, 0x49, 0x84, 0x99},  // Page Up
    {0x51, 0x51, 0x76, 0xA1},  // Page Down
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {kScanDel, kScanDel, 0x93, 0xA3},
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69},  // F1, F2
    {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},  // F3, F4
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},  // F5, F6
    {0x41, 0x5A, 0x64, 0x6E},                            // F7
    {kScanF8, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70},                            // F9
    {kScanF10, 0x5D, 0x67, 0x71},
    {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},  // F11, F12
};

// Modifier bits as xterm encodes them in "1 + bits".
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

uint16_t ExtendedKey(Extended key, int modifiers) {
  const ScanCodes& s = kScan[key];
  uint8_t scan = (modifiers & kCtrl)    ? s.ctrl
                 : (modifiers & kAlt)   ? s.alt
                 : (modifiers & kShift) ? s.shift
                                        : s.plain;
  return static_cast<uint16_t>(scan << 8);
}

// PC scan codes of the letter keys, 'a' to 'z'.
constexpr uint8_t kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// The Alt key of `c` typed as ESC c, or 0 for none.
uint16_t AltKey(uint8_t c, uint8_t erase) {
  if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(kLetterScan[c - 'a'] << 8);
  if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(kLetterScan[c - 'A'] << 8);
  if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + c - '1') << 8);
  if (c == '0') return 0x8100;
  if (c == erase || c == 0x08 || c == 0x7F) return ExtendedKey(kScanBackspace);
  switch (c) {
    case 0x0D: case 0x0A: return ExtendedKey(kScanEnter);
    case 0x09: return 0xA500;
    case '-': return 0x8200;
    case '=': return 0x8300;
    case '[': return 0x1A00;
    case ']': return 0x1B00;
    case ';': return 0x2700;
    case '\'': return 0x2800;
    case '`': return 0x2900;
    case '\\': return 0x2B00;
    case ',': return 0x3300;
    case '.': return 0x3400;
    case '/': return 0x3500;
    default: return 0;
  }
}

void Push(KeyDecoder& d, uint16_t key) {
  if (key != 0) d.keys.push_back(key);
}

// A byte that is not part of an escape sequence.
void PlainByte(KeyDecoder& d, uint8_t b) {
  if (b == d.erase) {
    d.keys.push_back(kKeyBackspace);
  } else if (b == 0x08 || b == 0x7F) {
    d.keys.push_back(kKeyCtrlBackspace);
  } else if (b == 0x0D || b == 0x0A) {
    d.keys.push_back(kKeyEnter);
  } else if (b == 0x09) {
    d.keys.push_back(kKeyTab);
  } else if (b == 0x00) {
    d.keys.push_back(0x0300);  // Ctrl-@
  } else {
    d.keys.push_back(b);
  }
}

// The key of "ESC [ code ~" and of rxvt's "ESC [ code ^ / $ / @".
Extended TildeKey(int code) {
  switch (code) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11: return kF1;
    case 12: return kF2;
    case 13: return kF3;
    case 14: return kF4;
    case 15: return kF5;
    case 17: return kF6;
    case 18: return kF7;
    case 19: return kF8;
    case 20: return kF9;
    case 21: return kF10;
    case 23: return kF11;
    case 24: return kF12;
    default: return kNone;
  }
}

Extended LetterKey(uint8_t final_byte) {
  switch (final_byte) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    default: return kNone;
  }
}

// A complete CSI sequence: parameters (with an optional private prefix such
// as '?' or '<'), then the final byte.
void CsiKey(KeyDecoder& d, const std::string& params, uint8_t final_byte,
            int modifiers) {
  bool private_prefix = !params.empty() && (params[0] < '0' || params[0] > ';');
  std::vector<int> values(1, 0);
  bool given = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      if (values.back() < 10000) values.back() = values.back() * 10 + (c - '0');
      given = true;
    } else if (c == ';') {
      values.push_back(0);
    }
  }
  if (private_prefix) return;  // replies we never asked for, mouse reports
  if (final_byte == 'R' && d.awaiting_report && values.size() == 2) {
    d.report_ready = true;
    d.report_row = values[0];
    d.report_column = values[1];
    d.awaiting_report = false;
    return;
  }
  if (values.size() >= 2 && values[1] >= 1) modifiers |= values[1] - 1;
  Extended key = kNone;
  switch (final_byte) {
    case '~':
      key = given ? TildeKey(values[0]) : kNone;
      break;
    case '^':  // rxvt: with Ctrl
      modifiers |= kCtrl;
      key = TildeKey(values[0]);
      break;
    case '@':  // rxvt: with Ctrl and Shift
      modifiers |= kCtrl | kShift;
      key = TildeKey(values[0]);
      break;
    case '$':  // rxvt: with Shift
      modifiers |= kShift;
      key = TildeKey(values[0]);
      break;
    case 'a': case 'b': case 'c': case 'd':  // rxvt: Shift and an arrow
      key = LetterKey(static_cast<uint8_t>(final_byte - 'a' + 'A'));
      modifiers |= kShift;
      break;
    case 'Z':
      d.keys.push_back(ExtendedKey(kScanTab));  // Shift-Tab
      return;
    default:
      key = LetterKey(final_byte);
      break;
  }
  if (key != kNone) Push(d, ExtendedKey(key, modifiers));
}

// A complete SS3 sequence: ESC O, optional modifier digits, final byte.
void Ss3Key(KeyDecoder& d, int digits, uint8_t final_byte, int modifiers) {
  if (digits >= 1) modifiers |= digits - 1;
  if (final_byte >= 'a' && final_byte <= 'd') {  // rxvt: Ctrl and an arrow
    Push(d, ExtendedKey(LetterKey(static_cast<uint8_t>(final_byte - 'a' + 'A')),
                        modifiers | kCtrl));
    return;
  }
  if (final_byte == 'M') {
    d.keys.push_back(kKeyEnter);  // keypad Enter
    return;
  }
  // The keypad in application mode sends its characters as SS3 j to y.
  static constexpr char kKeypad[] = "*+,-./0123456789";
  if (final_byte >= 'j' && final_byte <= 'y') {
    d.keys.push_back(static_cast<uint8_t>(kKeypad[final_byte - 'j']));
    return;
  }
  if (final_byte == 'X') {
    d.keys.push_back('=');
    return;
  }
  Extended key = LetterKey(final_byte);
  if (key != kNone) Push(d, ExtendedKey(key, modifiers));
}

enum class Parse { kIncomplete, kDone };

// Parses the sequence at the start of `s` (s[0] is ESC). On kDone,
// `consumed` bytes are taken: the sequence, and never the byte that broke a
// malformed one, which is decoded afresh.
Parse ParseSequence(KeyDecoder& d, const std::string& s, size_t start,
                    int modifiers, size_t& consumed) {
  size_t n = s.size() - start;
  if (n < 2) return Parse::kIncomplete;
  uint8_t second = static_cast<uint8_t>(s[start + 1]);
  if (second == '[') {
    if (n < 3) return Parse::kIncomplete;
    if (s[start + 2] == '[') {  // Linux console: ESC [ [ A to E are F1 to F5
      if (n < 4) return Parse::kIncomplete;
      uint8_t c = static_cast<uint8_t>(s[start + 3]);
      if (c >= 'A' && c <= 'E') {
        Push(d, ExtendedKey(static_cast<Extended>(kF1 + (c - 'A')), modifiers));
      }
      consumed = start + 4;
      return Parse::kDone;
    }
    size_t i = start + 2;
    while (i < s.size()) {
      uint8_t c = static_cast<uint8_t>(s[i]);
      if (c == '$' || (c >= 0x40 && c <= 0x7E)) {
        CsiKey(d, s.substr(start + 2, i - start - 2), c, modifiers);
        consumed = i + 1;
        return Parse::kDone;
      }
      if (c < 0x20 || c > 0x7E) {  // broken off: drop what came so far
        consumed = i;
        return Parse::kDone;
      }
      ++i;
    }
    return Parse::kIncomplete;
  }
  if (second == 'O') {
    size_t i = start + 2;
    int digits = 0;
    while (i < s.size()) {
      uint8_t c = static_cast<uint8_t>(s[i]);
      if (c >= '0' && c <= '9' && digits < 100) {
        digits = digits * 10 + (c - '0');
      } else if (c >= 0x40 && c <= 0x7E) {
        Ss3Key(d, digits, c, modifiers);
        consumed = i + 1;
        return Parse::kDone;
      } else {
        consumed = i;
        return Parse::kDone;
      }
      ++i;
    }
    return Parse::kIncomplete;
  }
  if (second == kEsc && start == 0) {
    // ESC ESC [ ... is an Alt-modified sequence (rxvt); otherwise the first
    // ESC is the Esc key on its own.
    if (n < 3) return Parse::kIncomplete;
    char third = s[2];
    if (third == '[' || third == 'O') {
      return ParseSequence(d, s, 1, modifiers | kAlt, consumed);
    }
    d.keys.push_back(kKeyEscape);
    consumed = 1;
    return Parse::kDone;
  }
  if (second < 0x20 && second != 0x0D && second != 0x0A && second != 0x09 &&
      second != 0x08) {
    // ESC and a control character: the ESC was a key of its own.
    d.keys.push_back(kKeyEscape);
    consumed = start + 1;
    return Parse::kDone;
  }
  Push(d, AltKey(second, d.erase));
  consumed = start + 2;
  return Parse::kDone;
}

// Decodes as much of pending as is complete.
void Drain(KeyDecoder& d) {
  while (!d.pending.empty()) {
    if (static_cast<uint8_t>(d.pending[0]) != kEsc) {
      PlainByte(d, static_cast<uint8_t>(d.pending[0]));
      d.pending.erase(0, 1);
      continue;
    }
    size_t consumed = 0;
    if (ParseSequence(d, d.pending, 0, 0, consumed) == Parse::kIncomplete) {
      if (d.pending.size() > kLongestSequence) {
        d.pending.clear();
        d.discarding = true;
      }
      return;
    }
    d.pending.erase(0, consumed);
  }
}

}  // namespace

void DecodeBytes(KeyDecoder& decoder, const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    uint8_t b = data[i];
    if (decoder.discarding) {
      if (b >= 0x20 && b != 0x7F) {
        // Parameter and intermediate bytes go; the final byte ends it.
        if (b >= 0x40) decoder.discarding = false;
        continue;
      }
      decoder.discarding = false;
    }
    if (decoder.pending.empty() && b != kEsc) {
      PlainByte(decoder, b);
    } else {
      decoder.pending.push_back(static_cast<char>(b));
      Drain(decoder);
    }
  }
}

void DecodeTimeout(KeyDecoder& decoder) {
  decoder.discarding = false;
  std::string& p = decoder.pending;
  if (p.empty()) return;
  if (p.size() == 1) {
    decoder.keys.push_back(kKeyEscape);
  } else if (p.size() == 2 && p[1] == kEsc) {
    decoder.keys.push_back(kKeyEscape);
    decoder.keys.push_back(kKeyEscape);
  } else if (p.size() == 2) {
    // ESC [ or ESC O with nothing after it: Alt-[ or Alt-O.
    Push(decoder, AltKey(static_cast<uint8_t>(p[1]), decoder.erase));
  }
  p.clear();
}

}  // namespace pc
