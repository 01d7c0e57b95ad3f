// Fuzz target: terminal bytes fed to the key decoder in chunks, with escape
// timeouts between some of them. The keys may depend only on the bytes and
// on where the timeouts fall, never on how the bytes were split into reads;
// a timeout with nothing pending changes nothing; no key is 0 (which would
// read as "no keyboard"), no byte gives more than one key, and the pending
// sequence stays short.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/key_decoder.h"

namespace {

// Where reads end and which of those ends are followed by a timeout.
struct Cut {
  size_t end;
  bool timeout;
};

struct Result {
  std::deque<uint16_t> keys;
  bool report_ready;
  int report_row, report_column;
  bool operator==(const Result&) const = default;
};

pc::KeyDecoder Start(uint8_t flags) {
  pc::KeyDecoder d;
  d.erase = (flags & 1) ? 0x08 : 0x7F;
  d.awaiting_report = (flags & 2) != 0;
  return d;
}

void Check(const pc::KeyDecoder& d, size_t fed) {
  if (d.keys.size() > fed) __builtin_trap();
  if (d.pending.size() > 65) __builtin_trap();
  if (!d.keys.empty() && d.keys.back() == 0) __builtin_trap();
}

Result Finish(pc::KeyDecoder& d, size_t fed) {
  pc::DecodeTimeout(d);
  Check(d, fed);
  if (pc::DecoderPending(d)) __builtin_trap();
  for (uint16_t key : d.keys) {
    if (key == 0) __builtin_trap();
  }
  return {d.keys, d.report_ready, d.report_row, d.report_column};
}

// Feeds the bytes in reads ending at the cuts, with their timeouts.
Result InReads(uint8_t flags, const uint8_t* bytes, size_t size,
               const std::vector<Cut>& cuts) {
  pc::KeyDecoder d = Start(flags);
  size_t at = 0;
  for (const Cut& cut : cuts) {
    pc::DecodeBytes(d, bytes + at, cut.end - at);
    at = cut.end;
    Check(d, at);
    if (cut.timeout) pc::DecodeTimeout(d);
  }
  pc::DecodeBytes(d, bytes + at, size - at);
  return Finish(d, size);
}

// The same bytes one at a time, with the timeouts at the same places.
Result ByteByByte(uint8_t flags, const uint8_t* bytes, size_t size,
                  const std::vector<Cut>& cuts) {
  pc::KeyDecoder d = Start(flags);
  size_t next = 0;
  for (size_t i = 0; i < size; ++i) {
    pc::DecodeBytes(d, bytes + i, 1);
    for (; next < cuts.size() && cuts[next].end == i + 1; ++next) {
      if (cuts[next].timeout) pc::DecodeTimeout(d);
    }
  }
  for (; next < cuts.size(); ++next) {
    if (cuts[next].timeout) pc::DecodeTimeout(d);
  }
  return Finish(d, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return -1;
  uint8_t flags = data[0];
  uint32_t random = static_cast<uint32_t>(data[1] | data[2] << 8) + 1;
  const uint8_t* bytes = data + 3;
  size -= 3;
  auto next = [&random] {
    random = random * 1103515245u + 12345u;
    return random >> 16;
  };

  // Reads of 1 to 8 bytes, a timeout after some of them.
  std::vector<Cut> cuts;
  for (size_t at = 0; at < size;) {
    at += 1 + next() % 8;
    if (at > size) at = size;
    cuts.push_back({at, next() % 4 == 0});
  }
  std::vector<Cut> no_timeouts = cuts;
  for (Cut& cut : no_timeouts) cut.timeout = false;

  // The split alone changes nothing.
  Result whole = InReads(flags, bytes, size, {});
  if (InReads(flags, bytes, size, no_timeouts) != whole) __builtin_trap();

  // Timeouts where nothing is pending change nothing either.
  {
    pc::KeyDecoder d = Start(flags);
    size_t at = 0;
    for (const Cut& cut : cuts) {
      pc::DecodeBytes(d, bytes + at, cut.end - at);
      at = cut.end;
      if (cut.timeout && !pc::DecoderPending(d) && !d.discarding) {
        pc::DecodeTimeout(d);
      }
    }
    if (Finish(d, size) != whole) __builtin_trap();
  }

  // With timeouts anywhere, the keys follow from where they fall.
  if (InReads(flags, bytes, size, cuts) != ByteByByte(flags, bytes, size, cuts)) {
    __builtin_trap();
  }
  return 0;
}
