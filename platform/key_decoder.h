// Decoding of the bytes that a terminal sends for its keys into PC keyboard
// codes, (scan code << 8) | character, as BIOS 16h/00h returns them.
//
// Pure: the caller feeds the bytes it has read and tells when the escape
// timeout has elapsed; nothing here reads the terminal or the clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/pc_keys.h"

namespace pc {

struct KeyDecoder {
  // The terminal's erase character (VERASE): it is Backspace, and the other
  // one of 08h and 7Fh is Ctrl-Backspace.
  uint8_t erase = 0x7F;
  // Bytes of an escape sequence that is not complete yet.
  std::string pending;
  // An overlong sequence is being dropped up to its final byte.
  bool discarding = false;
  // Decoded keys, oldest first.
  std::deque<uint16_t> keys;
  // Set by the caller while it waits for the answer to ESC [ 6 n; the
  // answer ESC [ row ; column R is then taken as the report (1-based
  // values) instead of a key.
  bool awaiting_report = false;
  bool report_ready = false;
  int report_row = 0;
  int report_column = 0;
};

// Decodes `size` bytes of terminal input, appending complete keys to
// decoder.keys and keeping an incomplete escape sequence in pending.
void DecodeBytes(KeyDecoder& decoder, const uint8_t* data, size_t size);

// No byte has followed the pending ones within the escape timeout: a lone
// ESC is the Esc key, ESC and one character an Alt key, and a cut-off
// sequence is dropped.
void DecodeTimeout(KeyDecoder& decoder);

inline bool DecoderPending(const KeyDecoder& decoder) {
  return !decoder.pending.empty();
}

}  // namespace pc
