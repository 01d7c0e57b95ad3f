// The CharClass and UpperMap tables, upper-casing, the identifier and
// number rules, and the cutting of whole texts against the literal model.
#include "str_list/tokenizer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "runtime/text.h"
#include "str_list/token_cutter.h"
#include "tests/reference_xref.h"

namespace {

// One byte through UpperMap, as the upper-casing maps a byte on its own.
uint8_t UpperByte(uint8_t byte) {
  char c = static_cast<char>(byte);
  UpperCaseInPlace(&c, 1);
  return static_cast<uint8_t>(c);
}

// The tokens of a text up to its first NUL, as views into it.
std::vector<std::string_view> Cut(std::string_view text) {
  std::vector<std::string_view> tokens;
  token_cutter::CutTokens(UpToNul(text), [&](std::string_view token) {
    tokens.push_back(token);
  });
  return tokens;
}

std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view token : Cut(text)) out.emplace_back(token);
  return out;
}

using List = std::vector<std::string>;

TEST(Tokenizer, ExampleTexts) {
  struct Case {
    std::string_view text;
    List tokens;
  } cases[] = {
      {"123", {"123"}},
      {"1.5", {"1.5"}},
      {"1..10", {"1", ".", ".", "10"}},
      {"1.E5", {"1", ".", "E5"}},
      {"1E5", {"1E5"}},
      {"1E-5", {"1E-5"}},
      {"1E+5", {"1", "E", "+", "5"}},
      {"1.5E+5", {"1.5E+5"}},
      {"12.34.56", {"12.34", ".", "56"}},
      {"40000E;", {"40000E", ";"}},
      {"400E;", {"400", "E", ";"}},
      {"$1F", {"$", "1", "F"}},
      {"GRAPH3", {"GRAPH3"}},
      {"MY_UNIT", {"MY_UNIT"}},
      {"_X", {"_", "X"}},
      {":=", {":", "="}},
      {"(*", {"(", "*"}},
      {"{$I+}", {"{", "$", "I", "+", "}"}},
      {"USES CRT, DOS;", {"USES", "CRT", ",", "DOS", ";"}},
      {"  USES  CRT", {"USES", "CRT"}},
      {"A;", {"A", ";"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(Tokenizer, NumberAndIdentifierEdges) {
  struct Case {
    std::string_view text;
    List tokens;
  } cases[] = {
      {"32767E;", {"32767", "E", ";"}},
      {"32768E;", {"32768E", ";"}},
      {"99999999999999999999999999E-", {"99999999999999999999999999E-"}},
      {"00000000000000000000000001E", {"00000000000000000000000001", "E"}},
      {"40000..", {"40000.", "."}},
      {"40000.5.5", {"40000.5", ".", "5"}},
      {"1e5 1.5e-3", {"1e5", "1.5e-3"}},
      {"1E-X", {"1", "E", "-", "X"}},
      {"1.", {"1", "."}},
      {"7", {"7"}},
      {"A_1_ B", {"A_1_", "B"}},
      {"__", {"_", "_"}},
      {"X1.5", {"X1", ".", "5"}},
      {"\x82T\x82 \x99X", {"\x82T\x82", "\x99X"}},  // accented letters
      {"A\xB3" "B", {"A", "\xB3", "B"}},            // box drawing: Single
      {"\x01\x08\x0E\x1F", {"\x01", "\x08", "\x0E", "\x1F"}},
      {"A\tB\r\nC\x0B\x0C" "D", {"A", "B", "C", "D"}},
      {"", {}},
      {" \t\r\n\x0B\x0C", {}},
      {std::string_view("AB\0CD", 5), {"AB"}},  // the text ends at NUL
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

// On random texts: the Tokens are views into the text in order, none is
// empty or holds a Blank, together they are every non-Blank byte, and
// the cutting agrees with the model cutting off one token after the other.
// The texts are long enough to cross many 64-byte blocks, with and without
// bytes from 80h up (which make a block go byte by byte), and with runs of
// letters or digits that end anywhere in a block or run through several.
TEST(Tokenizer, RandomTextsAreCoveredExactly) {
  std::mt19937 random(99);
  const std::string alphabets[] = {
      "AZaz09_.eE+-;: \t\r\n\x01\x82\x99\xB3",
      "AZaz09_.eE+-;: \t\r\n\x01",
      "AAAAAAAAAAAAAAAAAAA9999999999_.E ;",
  };
  std::uniform_int_distribution<int> length(0, 700);
  for (int round = 0; round < 1500; ++round) {
    const std::string& alphabet = alphabets[round % 3];
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string text(length(random), ' ');
    for (char& c : text) c = alphabet[pick(random)];
    std::vector<std::string_view> tokens = Cut(text);
    std::string joined, non_blank;
    for (char c : text) {
      if (ClassOf(static_cast<uint8_t>(c)) != CharClass::Blank) non_blank += c;
    }
    const char* previous_end = text.data();
    std::string_view rest = text;
    for (std::string_view token : tokens) {
      ASSERT_FALSE(token.empty());
      ASSERT_GE(token.data(), previous_end);
      previous_end = token.data() + token.size();
      ASSERT_LE(previous_end, text.data() + text.size());
      for (char c : token) {
        ASSERT_NE(ClassOf(static_cast<uint8_t>(c)), CharClass::Blank);
      }
      joined += token;
      auto cut = ref::FirstToken(rest);
      ASSERT_TRUE(cut);
      ASSERT_EQ(cut->token.data(), token.data());
      ASSERT_EQ(cut->token.size(), token.size());
      rest = cut->rest;
    }
    EXPECT_FALSE(ref::FirstToken(rest));
    EXPECT_EQ(joined, non_blank);
  }
}

// ---- Tables ------------------------------------------------------------

struct Range {
  int from, to;
};

TEST(CharTable, ClassesAsListed) {
  std::vector<CharClass> want(256, CharClass::Single);
  auto mark = [&](std::initializer_list<Range> ranges, CharClass c) {
    for (Range r : ranges) {
      for (int b = r.from; b <= r.to; ++b) want[b] = c;
    }
  };
  mark({{0x30, 0x39}}, CharClass::Digit);
  mark({{0x61, 0x7A}, {0x81, 0x8D}, {0x91, 0x91}, {0x93, 0x98}, {0x9B, 0x9B},
        {0x9F, 0x9F}, {0xA0, 0xA4}, {0xA6, 0xA6}, {0xA9, 0xA9}},
       CharClass::LowerLetter);
  mark({{0x41, 0x5A}, {0x8E, 0x90}, {0x92, 0x92}, {0x99, 0x9A}, {0x9D, 0x9E},
        {0xA5, 0xA5}, {0xA7, 0xA7}, {0xAA, 0xAA}},
       CharClass::UpperLetter);
  mark({{0x09, 0x0D}, {0x20, 0x20}}, CharClass::Blank);
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(ClassOf(static_cast<uint8_t>(b)), want[b]) << std::hex << b;
  }
}

// The mapping stated as the code page's letters, lower case to upper case
// (an accent that has no capital of its own is dropped); every other byte
// stays as it is. The glyphs name the bytes through the code page table.
TEST(CharTable, UpperMapTakesEachLetterToItsCapital) {
  constexpr std::string_view kPairs[][2] = {
      {"ü", "Ü"}, {"é", "E"}, {"â", "A"}, {"ä", "Ä"}, {"à", "A"}, {"å", "Å"},
      {"ç", "C"}, {"ê", "E"}, {"ë", "E"}, {"è", "E"}, {"ï", "I"}, {"î", "I"},
      {"ì", "I"}, {"æ", "Æ"}, {"ô", "O"}, {"ö", "Ö"}, {"ò", "O"}, {"û", "U"},
      {"ù", "U"}, {"ÿ", "Y"}, {"¢", "¥"}, {"ƒ", "₧"}, {"á", "A"}, {"í", "I"},
      {"ó", "O"}, {"ú", "U"}, {"ñ", "Ñ"}, {"ª", "º"}, {"⌐", "¬"}};
  auto byte_of = [](std::string_view glyph) {
    for (int b = 1; b < 256; ++b) {
      if (pc::Cp437Glyph(static_cast<uint8_t>(b)) == glyph) return b;
    }
    ADD_FAILURE() << "no byte shows " << glyph;
    return 0;
  };
  std::vector<int> want(256);
  for (int b = 0; b < 256; ++b) want[b] = b;
  for (char c = 'a'; c <= 'z'; ++c) {
    want[byte_of(std::string(1, c))] = byte_of(std::string(1, c - 'a' + 'A'));
  }
  for (const auto& pair : kPairs) want[byte_of(pair[0])] = byte_of(pair[1]);
  for (int b = 0; b < 256; ++b) {
    uint8_t byte = static_cast<uint8_t>(b);
    uint8_t upper = UpperByte(byte);
    EXPECT_EQ(upper, want[b]) << std::hex << b;
    // Every LowerLetter becomes an UpperLetter; nothing else changes class.
    CharClass c = ClassOf(byte);
    if (c == CharClass::LowerLetter) {
      EXPECT_EQ(ClassOf(upper), CharClass::UpperLetter) << b;
    } else {
      EXPECT_EQ(upper, byte) << b;
    }
  }
}

TEST(UpperCaseInPlace, MapsEveryByteAndChangesNothingTheSecondTime) {
  auto upper = [](std::string text) {
    UpperCaseInPlace(text.data(), text.size());
    return text;
  };
  EXPECT_EQ(upper("uses Crt;"), "USES CRT;");
  EXPECT_EQ(upper("caf\x82"), "CAFE");
  // Every byte at every place of the runs the loop takes at once.
  std::string all;
  for (int round = 0; round < 3; ++round) {
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  }
  std::string once = upper(all);
  ASSERT_EQ(once.size(), all.size());
  for (size_t at = 0; at < all.size(); ++at) {
    EXPECT_EQ(static_cast<uint8_t>(once[at]),
              UpperByte(static_cast<uint8_t>(all[at])))
        << at;
  }
  EXPECT_EQ(upper(once), once);  // applying it again changes nothing
}

}  // namespace
