// The CharClass and UpperMap tables, upper-casing, and cutting SourceText
// into Tokens: identifiers, numbers (whole or real) and single bytes.
#include "str_list/tokenizer.h"

#include <algorithm>
#include <array>

#include "runtime/errors.h"
#include "runtime/memory.h"
#include "runtime/text.h"

namespace {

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

constexpr ClassTable kCharClass = MakeClassTable();
constexpr ByteTable kUpperMap = MakeUpperTable();
constexpr std::array<bool, 256> kContinuesIdentifier =
    MakeIdentifierTable(kCharClass);

CharClass ClassAt(std::string_view text, size_t pos) {
  return ClassOf(static_cast<uint8_t>(text[pos]));
}

bool DigitAt(std::string_view text, size_t pos) {
  return pos < text.size() && ClassAt(text, pos) == CharClass::Digit;
}

// The end of a number Token whose first Digit is at `pos`.
size_t NumberEnd(std::string_view text, size_t pos) {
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
      real = DigitAt(text, run + 1) ||
             (run + 1 < text.size() && text[run + 1] == '-' &&
              DigitAt(text, run + 2));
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

}  // namespace

CharClass ClassOf(uint8_t byte) { return kCharClass[byte]; }

uint8_t UpperOf(uint8_t byte) { return kUpperMap[byte]; }

void UpperCaseInPlace(char* text, size_t length) {
  // Runs of plain ASCII (most of any source text) are mapped with
  // arithmetic that the compiler turns into vector code; a run holding a
  // byte from 80h up goes through the table.
  constexpr size_t kRun = 32;
  size_t i = 0;
  for (; i + kRun <= length; i += kRun) {
    uint8_t high = 0;
    for (size_t j = 0; j < kRun; ++j) high |= static_cast<uint8_t>(text[i + j]);
    if (high & 0x80) {
      for (size_t j = 0; j < kRun; ++j) {
        text[i + j] = static_cast<char>(kUpperMap[static_cast<uint8_t>(text[i + j])]);
      }
    } else {
      for (size_t j = 0; j < kRun; ++j) {
        auto c = static_cast<uint8_t>(text[i + j]);
        text[i + j] = static_cast<char>(
            c - (static_cast<uint8_t>(c - 'a') < 26 ? 0x20 : 0));
      }
    }
  }
  for (; i < length; ++i) {
    text[i] = static_cast<char>(kUpperMap[static_cast<uint8_t>(text[i])]);
  }
}

namespace {

// Cuts `text` into its Tokens, front to back, handing each to `take`.
template <typename Take>
void CutTokens(std::string_view text, Take take) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* p = begin;
  while (p < end) {
    CharClass first = kCharClass[static_cast<uint8_t>(*p)];
    const char* start = p;
    switch (first) {
      case CharClass::Blank:
        ++p;
        continue;
      case CharClass::Single:
        ++p;
        break;
      case CharClass::Digit:
        p = begin + NumberEnd(text, static_cast<size_t>(p - begin));
        break;
      default:  // a letter begins an identifier
        ++p;
        while (p < end && kContinuesIdentifier[static_cast<uint8_t>(*p)]) ++p;
        break;
    }
    take(std::string_view(start, static_cast<size_t>(p - start)));
  }
}

}  // namespace

size_t TokenRoom(size_t text_length) {
  size_t free = WorkFree();
  size_t usable = free > alignof(std::string_view)
                      ? free - alignof(std::string_view)
                      : 0;
  return std::min(text_length + 1, usable / sizeof(std::string_view));
}

// One pass, front to back. A text holds at most one token per byte, so room
// for that many (or for as many as the free working memory holds) is taken
// at once from the top of the working area; the part the tokens do not fill
// is given back at the end, so the list takes exactly its own size, and
// only a list that really does not fit runs out of memory.
TokenList Tokenize(std::string_view source_text) {
  std::string_view text = UpToNul(source_text);
  size_t room = TokenRoom(text.size());
  auto* list = static_cast<std::string_view*>(WorkAllocate(
      room * sizeof(std::string_view), alignof(std::string_view)));
  size_t count = 0;
  CutTokens(text, [&](std::string_view token) {
    if (count == room) RaiseError(kErrorWorkMemory);
    list[count++] = token;
  });
  WorkRelease(WorkMark() - (room - count) * sizeof(std::string_view));
  return TokenList(list, count);
}

void TokenizeInto(std::string_view text,
                  std::vector<std::string_view>& tokens) {
  tokens.clear();
  CutTokens(UpToNul(text), [&](std::string_view token) {
    tokens.push_back(token);
  });
}
