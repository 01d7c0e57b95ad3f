// Terminal input to PC keys: plain bytes, CSI and SS3 escape sequences of
// the xterm, rxvt and Linux console families, and ESC-prefixed Alt keys.
#include "platform/key_decoder.h"

#include <vector>

#include "platform/extended_keys.h"

namespace pc {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kLongestSequence = 64;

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
NamedKey TildeKey(int code) {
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
    default: return kNoNamedKey;
  }
}

NamedKey LetterKey(uint8_t final_byte) {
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
    default: return kNoNamedKey;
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
  NamedKey key = kNoNamedKey;
  switch (final_byte) {
    case '~':
      key = given ? TildeKey(values[0]) : kNoNamedKey;
      break;
    case '^':  // rxvt: with Ctrl
      modifiers |= kCtrlHeld;
      key = TildeKey(values[0]);
      break;
    case '@':  // rxvt: with Ctrl and Shift
      modifiers |= kCtrlHeld | kShiftHeld;
      key = TildeKey(values[0]);
      break;
    case '$':  // rxvt: with Shift
      modifiers |= kShiftHeld;
      key = TildeKey(values[0]);
      break;
    case 'a': case 'b': case 'c': case 'd':  // rxvt: Shift and an arrow
      key = LetterKey(static_cast<uint8_t>(final_byte - 'a' + 'A'));
      modifiers |= kShiftHeld;
      break;
    case 'Z':
      d.keys.push_back(ExtendedKey(kScanTab));  // Shift-Tab
      return;
    default:
      key = LetterKey(final_byte);
      break;
  }
  if (key != kNoNamedKey) Push(d, NamedKeyCode(key, modifiers));
}

// A complete SS3 sequence: ESC O, optional modifier digits, final byte.
void Ss3Key(KeyDecoder& d, int digits, uint8_t final_byte, int modifiers) {
  if (digits >= 1) modifiers |= digits - 1;
  if (final_byte >= 'a' && final_byte <= 'd') {  // rxvt: Ctrl and an arrow
    Push(d, NamedKeyCode(LetterKey(static_cast<uint8_t>(final_byte - 'a' + 'A')),
                        modifiers | kCtrlHeld));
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
  NamedKey key = LetterKey(final_byte);
  if (key != kNoNamedKey) Push(d, NamedKeyCode(key, modifiers));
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
        Push(d, NamedKeyCode(static_cast<NamedKey>(kF1 + (c - 'A')), modifiers));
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
      return ParseSequence(d, s, 1, modifiers | kAltHeld, consumed);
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
  Push(d, AltKeyCode(second, d.erase));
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
    Push(decoder, AltKeyCode(static_cast<uint8_t>(p[1]), decoder.erase));
  }
  p.clear();
}

}  // namespace pc
