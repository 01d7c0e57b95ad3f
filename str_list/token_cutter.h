// Cutting SourceText into Tokens: the CharClass and UpperMap tables, the
// identifier and number rules, CutTokenSpans, which hands where each token
// of a text starts and ends to a function of the caller's (CutTokens hands
// them over as views, as the tests' lists want them), and CutTokenStarts,
// which writes only where each starts and a mark of its first byte (a
// worker that prepares a file ahead of the scan finds the few ends it needs
// again), with CutTokenStartsWide and CutTokenStarts64 its twins for
// processors with AVX2 and with AVX-512.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "str_list/char_class.h"
#include "str_list/token_cutter_avx512.h"
#include "str_list/token_cutter_masks.h"

namespace token_cutter {

using ClassTable = std::array<CharClass, 256>;
using ByteTable = std::array<uint8_t, 256>;

constexpr ClassTable MakeClassTable() {
  ClassTable table{};
  for (auto& entry : table) entry = CharClass::Single;
  for (int b = '0'; b <= '9'; ++b) table[b] = CharClass::Digit;
  for (int b = 'a'; b <= 'z'; ++b) table[b] = CharClass::LowerLetter;
  for (int b = 'A'; b <= 'Z'; ++b) table[b] = CharClass::UpperLetter;
  // The accented letters of code page 437.
  for (int b = 0x81; b <= 0x8D; ++b) table[b] = CharClass::LowerLetter;
  for (int b = 0x93; b <= 0x98; ++b) table[b] = CharClass::LowerLetter;
  for (int b = 0xA0; b <= 0xA4; ++b) table[b] = CharClass::LowerLetter;
  for (int b : {0x91, 0x9B, 0x9F, 0xA6, 0xA9}) table[b] = CharClass::LowerLetter;
  for (int b : {0x8E, 0x8F, 0x90, 0x92, 0x99, 0x9A, 0x9D, 0x9E, 0xA5, 0xA7,
                0xAA}) {
    table[b] = CharClass::UpperLetter;
  }
  for (int b : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20}) table[b] = CharClass::Blank;
  return table;
}

constexpr ByteTable MakeUpperTable() {
  ByteTable table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b);
  for (int b = 'a'; b <= 'z'; ++b) table[b] = static_cast<uint8_t>(b - 0x20);
  constexpr uint8_t kAccented[][2] = {
      {0x81, 0x9A}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41},
      {0x86, 0x8F}, {0x87, 0x43}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45},
      {0x8B, 0x49}, {0x8C, 0x49}, {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F},
      {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55}, {0x98, 0x59},
      {0x9B, 0x9D}, {0x9F, 0x9E}, {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F},
      {0xA3, 0x55}, {0xA4, 0xA5}, {0xA6, 0xA7}, {0xA9, 0xAA}};
  for (const auto& pair : kAccented) table[pair[0]] = pair[1];
  return table;
}

// Bytes that continue an identifier: letters, digits and "_".
constexpr std::array<bool, 256> MakeIdentifierTable(const ClassTable& classes) {
  std::array<bool, 256> table{};
  for (int b = 0; b < 256; ++b) {
    CharClass c = classes[b];
    table[b] = c == CharClass::LowerLetter || c == CharClass::UpperLetter ||
               c == CharClass::Digit || b == '_';
  }
  return table;
}

inline constexpr ClassTable kCharClass = MakeClassTable();
inline constexpr ByteTable kUpperMap = MakeUpperTable();
inline constexpr std::array<bool, 256> kContinuesIdentifier =
    MakeIdentifierTable(kCharClass);

inline CharClass ClassAt(std::string_view text, size_t pos) {
  return kCharClass[static_cast<uint8_t>(text[pos])];
}

inline bool DigitAt(std::string_view text, size_t pos) {
  return pos < text.size() && ClassAt(text, pos) == CharClass::Digit;
}

// Whether the "." or exponent mark at `at`, after Digits worth at most
// 32767, makes them a real number: a Digit follows, or "-" and a Digit.
inline bool MarkMakesReal(std::string_view text, size_t at) {
  return DigitAt(text, at + 1) ||
         (at + 1 < text.size() && text[at + 1] == '-' && DigitAt(text, at + 2));
}

// The end of a number Token whose first Digit is at `pos`.
inline size_t NumberEnd(std::string_view text, size_t pos) {
  size_t run = pos;
  long value = 0;  // stops growing once it passes 32767
  while (DigitAt(text, run)) {
    if (value <= 32767) value = value * 10 + (text[run] - '0');
    ++run;
  }
  if (value <= 32767) {
    bool real = false;
    if (run < text.size() &&
        (text[run] == '.' || text[run] == 'E' || text[run] == 'e')) {
      real = MarkMakesReal(text, run);
    }
    if (!real) return run;
  }
  // The real rule: Digits with at most one ".", then an exponent mark with
  // an optional sign and its Digits.
  size_t end = pos;
  bool point = false;
  while (end < text.size()) {
    if (DigitAt(text, end)) {
      ++end;
    } else if (text[end] == '.' && !point) {
      point = true;
      ++end;
    } else {
      break;
    }
  }
  if (end < text.size() && (text[end] == 'E' || text[end] == 'e')) {
    ++end;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    while (DigitAt(text, end)) ++end;
  }
  return end;
}


// The token that starts at `at`, a non-Blank byte: its end.
inline size_t TokenEnd(std::string_view text, size_t at) {
  switch (kCharClass[static_cast<uint8_t>(text[at])]) {
    case CharClass::Single:
      return at + 1;
    case CharClass::Digit:
      return NumberEnd(text, at);
    default: {  // a letter begins an identifier
      size_t end = at + 1;
      while (end < text.size() &&
             kContinuesIdentifier[static_cast<uint8_t>(text[end])]) {
        ++end;
      }
      return end;
    }
  }
}

// Byte by byte: hands over every token that starts before `limit`, from
// `at` on, and then those up to the first point that is not inside a run of
// identifier bytes (where a look at the bytes alone, without knowing how
// the run began, tells whether a token starts). Gives that point. `take`
// gets each token's start and end.
template <typename Take>
size_t CutSlowly(std::string_view text, size_t at, size_t limit, Take& take) {
  auto inside_run = [&](size_t pos) {
    return pos > 0 && pos < text.size() &&
           kContinuesIdentifier[static_cast<uint8_t>(text[pos])] &&
           kContinuesIdentifier[static_cast<uint8_t>(text[pos - 1])];
  };
  while (at < text.size() && (at < limit || inside_run(at))) {
    if (kCharClass[static_cast<uint8_t>(text[at])] == CharClass::Blank) {
      ++at;
      continue;
    }
    size_t end = TokenEnd(text, at);
    take(at, end);
    at = end;
  }
  return at;
}

// How the masks settle a token that starts with a byte of plain ASCII: a
// letter's run of identifier bytes, or a Single, is the token whole; a run
// of digits is when no other byte and no "." follows; a run that starts
// with "_" goes byte by byte.
enum class StartRule : uint8_t { whole, digits, bytewise };

constexpr std::array<StartRule, 256> MakeStartRules() {
  std::array<StartRule, 256> rules{};
  for (int b = 0; b < 256; ++b) {
    CharClass c = kCharClass[b];
    rules[b] = c == CharClass::Digit ? StartRule::digits
               : b == '_'            ? StartRule::bytewise
                                     : StartRule::whole;
  }
  return rules;
}
inline constexpr std::array<StartRule, 256> kStartRules = MakeStartRules();

// The masks of the block of 64 bytes at `block`; past the text's end the
// block reads as blanks.
inline BlockMasks MasksAt(std::string_view text, size_t block) {
  if (block + 64 <= text.size()) return MasksOf(text.data() + block);
  char last[64];
  std::memset(last, ' ', sizeof last);
  std::memcpy(last, text.data() + block, text.size() - block);
  return MasksOf(last);
}

// Where the masks of a block without bytes from 80h up say tokens start,
// from `next` on: at each byte that is neither Blank nor an identifier byte
// (a Single token), and at each first byte of a run of identifier bytes
// (a run that goes on from the block before starts there).
inline uint64_t StartsOf(std::string_view text, size_t block,
                         const BlockMasks& masks, size_t next) {
  bool run_goes_on =
      block > 0 &&
      kContinuesIdentifier[static_cast<uint8_t>(text[block - 1])];
  uint64_t after_word = (masks.word << 1) | (run_goes_on ? 1 : 0);
  uint64_t starts = (masks.word & ~after_word) | ~(masks.word | masks.blank);
  if (next > block) starts &= ~uint64_t{0} << (next - block);
  return starts;
}

// The tokens of the block at `block` from `next` on, and then those up to
// the first point that is not inside a run of identifier bytes, handed to
// `take`; gives that point (at least `next`).
//
// A run of identifier bytes is one token when it starts with a letter, or
// when it is all digits not followed by "."; any other run (a number by the
// real rule, a "_" that is a Single of its own) and every block with a byte
// from 80h up go byte by byte.
template <typename Take>
size_t CutBlock(std::string_view text, size_t block, const BlockMasks& masks,
                size_t next, Take& take) {
  if (masks.high != 0) return CutSlowly(text, next, block + 64, take);
  const char* begin = text.data();
  const size_t size = text.size();
  uint64_t starts = StartsOf(text, block, masks, next);
  while (starts != 0) {
    auto bit = static_cast<unsigned>(std::countr_zero(starts));
    size_t at = block + bit;
    // The first byte that is not an identifier byte, from this one on: a
    // Single is such a byte itself, and its token is that byte.
    uint64_t ends = ~masks.word & (~uint64_t{0} << bit);
    size_t end = block + 64;
    if (ends != 0) {
      end = std::max(block + static_cast<size_t>(std::countr_zero(ends)),
                     at + 1);
    } else {
      while (end < size &&
             kContinuesIdentifier[static_cast<uint8_t>(begin[end])]) {
        ++end;
      }
    }
    StartRule rule = kStartRules[static_cast<uint8_t>(begin[at])];
    bool whole = rule == StartRule::whole;
    if (rule == StartRule::digits && ends != 0) {
      uint64_t run = (ends & (0 - ends)) - (uint64_t{1} << bit);
      whole = (masks.digit & run) == run && (end == size || begin[end] != '.');
    }
    if (whole) [[likely]] {
      take(at, end);
      next = end;
      starts &= starts - 1;
    } else {
      next = CutSlowly(text, at, at + 1, take);
      starts = next - block >= 64 ? 0 : starts & (~uint64_t{0} << (next - block));
    }
  }
  return next;
}

// Cuts `text` into its Tokens, front to back, handing the start and end of
// each to `take`. The bytes go 64 at a time into bit masks, and the tokens
// of a block come from where its masks say they start (CutBlock).
template <typename Take>
void CutTokenSpans(std::string_view text, Take take) {
  size_t next = 0;  // every token before this point has been handed over
  for (size_t block = 0; block < text.size(); block += 64) {
    if (next >= block + 64) continue;  // a token ran through this block
    next = CutBlock(text, block, MasksAt(text, block), next, take);
  }
}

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
// only where WideCutAvailable says so): the same tokens, the same starts
// and marks.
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

// Cuts `text` into its Tokens, handing each to `take` as a view.
template <typename Take>
void CutTokens(std::string_view text, Take take) {
  CutTokenSpans(text, [&](size_t at, size_t end) {
    take(std::string_view(text.data() + at, end - at));
  });
}

}  // namespace token_cutter
