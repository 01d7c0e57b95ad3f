// Cutting SourceText into Tokens: the CharClass and UpperMap tables, the
// identifier and number rules, and CutTokenSpans, which hands where each
// token of a text starts and ends to a function of the caller's (CutTokens
// hands them over as views, as the tests' lists want them), with the
// masks' steps that CutTokenStarts (token_starts.h) builds on.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "str_list/char_class.h"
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

// Cuts `text` into its Tokens, handing each to `take` as a view.
template <typename Take>
void CutTokens(std::string_view text, Take take) {
  CutTokenSpans(text, [&](size_t at, size_t end) {
    take(std::string_view(text.data() + at, end - at));
  });
}

}  // namespace token_cutter
