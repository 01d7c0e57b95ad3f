// CutTokenStarts, which cuts a text into its tokens as token_cutter.h
// does but writes only where each starts and a mark of its first byte (a
// worker that prepares a file ahead of the scan finds the few ends it
// needs again), with CutTokenStartsWide and CutTokenStarts64 its twins for
// processors with AVX2 and with AVX-512, and which of them this processor
// runs.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "str_list/token_cutter.h"
#include "str_list/token_cutter_avx512.h"
#include "str_list/token_cutter_masks.h"

namespace token_cutter {

// The masks of a block with its bytes from 80h up settled by the tables:
// the letters among them are identifier bytes, the rest Singles.
inline BlockMasks WithHighLetters(std::string_view text, size_t block,
                                  BlockMasks masks) {
  for (uint64_t high = masks.high; high != 0; high &= high - 1) {
    auto bit = static_cast<unsigned>(std::countr_zero(high));
    if (kContinuesIdentifier[static_cast<uint8_t>(text[block + bit])]) {
      masks.word |= uint64_t{1} << bit;
    }
  }
  masks.high = 0;
  return masks;
}

// Whether the starts of a block (its masks without bytes from 80h up) are
// every token that starts in it once the underscores and the numbers are
// settled; adds the starts that they make. A "_" is a Single, so a run
// that starts with "_" is a token for each of its leading "_" and then an
// identifier or a number from the byte after them; those "_" must end in
// the block. A run that starts with a digit must end in the block, as a
// number of its digits alone (then an identifier from the letter after
// them, if one follows).
inline bool SettleStarts(std::string_view text, size_t block,
                         const BlockMasks& masks, uint64_t& starts) {
  uint64_t underscore_starts = starts & masks.underscore;
  for (; underscore_starts != 0; underscore_starts &= underscore_starts - 1) {
    auto bit = static_cast<unsigned>(std::countr_zero(underscore_starts));
    uint64_t after = ~masks.underscore & (~uint64_t{0} << bit);
    if (after == 0) return false;  // "_" up to the block's end
    uint64_t first = after & (0 - after);
    // Each "_" is a token, and so is what starts after them in the run.
    starts |= (first - (uint64_t{1} << bit)) | (first & masks.word);
  }
  uint64_t word_starts = starts & masks.word;
  uint64_t digit_starts = word_starts & masks.digit;
  for (; digit_starts != 0; digit_starts &= digit_starts - 1) {
    auto bit = static_cast<unsigned>(std::countr_zero(digit_starts));
    uint64_t after = ~masks.digit & (~uint64_t{0} << bit);
    if (after == 0) return false;  // digits up to the block's end
    uint64_t first = after & (0 - after);
    size_t at = block + static_cast<size_t>(std::countr_zero(after));
    // A "." or an exponent's E after the digits makes a real number only
    // of up to 32767 followed by a digit or "-" and a digit (1.5, 2E-3); of
    // more, any does (by the real rule). So "0..255" and "$1E" are numbers
    // of four digits at most, then "." or an identifier.
    char c = at < text.size() ? text[at] : ' ';
    if (c == '.' || c == 'E' || c == 'e') {
      if (at - (block + bit) > 4 || MarkMakesReal(text, at)) return false;
    } else if (c == '_') {
      return false;
    }
    if ((masks.word & first) == 0) continue;  // one number
    starts |= first;
  }
  return true;
}

// How many more starts than tokens CutTokenStarts may write.
constexpr size_t kStartsSlack = 4;

// The mark of a first byte that leaves a token's mark to its text.
constexpr uint8_t kMarkByText = 0xFF;

// Cuts `text` (shorter than 4 GiB) into its Tokens and writes where each
// starts to `starts` (a vector of uint32_t) and what `first_byte` maps its
// first byte to at the same index of `marks` (a vector of uint8_t); both are
// grown by doubling as the tokens need it, and never past room for one token
// a byte and the slack. Gives the number of tokens. A block whose masks
// settle its tokens (most: see SettleStarts) has them written straight from
// its mask of starts, without finding their ends; the others go as CutBlock
// cuts them.
//
// `kWidth` is how many bytes the masks take at a load: with 32 they come
// from MasksOfWide and the bits are counted by the processor's own
// instruction (only for CutTokenStartsWide); with 64 from MasksOf64, and a
// settled block is written by WriteStarts64 (only for CutTokenStarts64).
//
// Where `by_text` is a function (not nullptr), a token whose first byte
// maps to kMarkByText gets by_text(text, start, length) as its mark.
template <CutWidth kWidth, typename Starts, typename Marks,
          typename ByText = std::nullptr_t>
[[gnu::always_inline]] inline size_t CutTokenStartsWith(
    std::string_view text, const ByteTable& first_byte, Starts& starts,
    Marks& marks, ByText by_text = nullptr) {
  constexpr bool kAsks = !std::is_same_v<ByText, std::nullptr_t>;
  size_t count = 0;
  size_t next = 0;  // every token before this point has been written, but
                    // for the last of a settled block, which may run on
  const size_t most = text.size() + kStartsSlack;
  auto make_room = [&](size_t room) {
    if (starts.size() < std::min(room, most)) {
      starts.resize(std::min(std::max(room, 2 * starts.size()), most));
    }
    if (marks.size() < starts.size()) marks.resize(starts.size());
  };
  // A block cut token by token may go on past its end, inside a run of
  // identifier bytes: each of its tokens makes room for itself.
  auto take = [&](size_t at, [[maybe_unused]] size_t end) {
    make_room(count + 1 + kStartsSlack);
    uint8_t mark = first_byte[static_cast<uint8_t>(text[at])];
    if constexpr (kAsks) {
      if (mark == kMarkByText) mark = by_text(text, at, end - at);
    }
    marks[count] = mark;
    starts[count++] = static_cast<uint32_t>(at);
  };
  char last[64];  // the last block, short of 64 bytes, with blanks after it
#if defined(TOKEN_CUTTER_WIDE)
  [[maybe_unused]] ByteTable64 first_byte64;
  if constexpr (kWidth == CutWidth::k64) {
    first_byte64 = LoadTable64(first_byte.data());
  }
#endif
  for (size_t block = 0; block < text.size(); block += 64) {
    if (next >= block + 64) continue;
    // Room for every token that starts in this block, and the slack.
    make_room(count + 64 + kStartsSlack);
    const char* bytes = text.data() + block;
    if (block + 64 > text.size()) {
      std::memset(last, ' ', sizeof last);
      std::memcpy(last, bytes, text.size() - block);
      bytes = last;
    }
    BlockMasks masks;
#if defined(TOKEN_CUTTER_WIDE)
    if constexpr (kWidth == CutWidth::k64) {
      masks = MasksOf64(bytes);
    } else if constexpr (kWidth == CutWidth::k32) {
      masks = MasksOfWide(bytes);
    } else {
      masks = MasksOf(bytes);
    }
#else
    masks = MasksOf(bytes);
#endif
    {
      BlockMasks settled =
          masks.high == 0 ? masks : WithHighLetters(text, block, masks);
      uint64_t found = StartsOf(text, block, settled, next);
      if (SettleStarts(text, block, settled, found)) [[likely]] {
        // Four at a time, past the last one into the slack (whose start
        // is the block's end and whose mark is that of its last byte).
        auto base = static_cast<uint32_t>(block);
        uint32_t* out = starts.data() + count;
        uint8_t* out_marks = marks.data() + count;
#if defined(TOKEN_CUTTER_WIDE)
        if constexpr (kWidth == CutWidth::k64) {
          uint64_t asking = 0;
          size_t first = count;
          count += WriteStarts64(found, base, bytes, first_byte64,
                                 kMarkByText, out, out_marks, asking);
          if constexpr (kAsks) {
            // The token at each bit asking ends at the first byte that is
            // no identifier byte; one that reaches the block's end may run
            // on past it.
            for (; asking != 0; asking &= asking - 1) {
              auto bit = static_cast<unsigned>(std::countr_zero(asking));
              size_t at = block + bit;
              auto length = static_cast<size_t>(
                  std::countr_zero(~(settled.word >> bit)));
              if (bit + length == 64) length = TokenEnd(text, at) - at;
              marks[first + static_cast<size_t>(std::popcount(
                                found & ((uint64_t{1} << bit) - 1)))] =
                  by_text(text, at, length);
            }
          }
          continue;
        }
#endif
        size_t n = kWidth != CutWidth::k16
                       ? static_cast<size_t>(std::popcount(found))
                       : CountBits(found);
        for (size_t i = 0; i < n; i += 4) {
          for (size_t j = 0; j < 4; ++j) {
            auto bit = static_cast<uint32_t>(std::countr_zero(found));
            out[i + j] = base + bit;
            out_marks[i + j] = first_byte[static_cast<uint8_t>(bytes[bit & 63])];
            found &= found - 1;
          }
        }
        count += n;
        continue;
      }
    }
    if (count > 0) next = std::max(next, TokenEnd(text, starts[count - 1]));
    if (next >= block + 64) continue;
    next = CutBlock(text, block, masks, next, take);
  }
  return count;
}

template <typename Starts, typename Marks>
size_t CutTokenStarts(std::string_view text, const ByteTable& first_byte,
                      Starts& starts, Marks& marks) {
  return CutTokenStartsWith<CutWidth::k16>(text, first_byte, starts, marks);
}

#if defined(TOKEN_CUTTER_WIDE)
// CutTokenStarts built for processors with AVX2, BMI and POPCNT (call it
// only where CutAvailable(CutWidth::k32) says so): the same tokens, the
// same starts and marks.
template <typename Starts, typename Marks>
[[gnu::target("avx2,bmi,bmi2,popcnt")]] size_t CutTokenStartsWide(
    std::string_view text, const ByteTable& first_byte, Starts& starts,
    Marks& marks) {
  return CutTokenStartsWith<CutWidth::k32>(text, first_byte, starts, marks);
}

// CutTokenStarts built for processors with AVX-512 (call it only where
// CutAvailable(CutWidth::k64) says so), which also asks `by_text` for the
// mark of each token whose first byte maps to kMarkByText (as
// CutTokenStartsWith does).
template <typename Starts, typename Marks, typename ByText>
[[gnu::target(TOKEN_CUTTER_WIDEST_TARGET)]] size_t CutTokenStarts64(
    std::string_view text, const ByteTable& first_byte, Starts& starts,
    Marks& marks, ByText by_text) {
  return CutTokenStartsWith<CutWidth::k64>(text, first_byte, starts, marks,
                                           by_text);
}
#endif

// Whether this processor runs the cut of `width` (never where it is not
// built); the 16-byte one runs everywhere.
bool CutAvailable(CutWidth width);
// The widest cut this processor runs.
CutWidth WidestCut();

}  // namespace token_cutter
