// The CharClass and UpperMap tables, UpperCase, FirstToken's identifier and
// number rules, and Tokenize over whole texts.
#include "str_list/tokenizer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/memory.h"

namespace {

class TokenizerTest : public ::testing::Test {
 protected:
  void SetUp() override { InitMemory(block_, sizeof block_); }
  static uint8_t block_[8 << 20];
};
uint8_t TokenizerTest::block_[8 << 20];

std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view token : Tokenize(text)) out.emplace_back(token);
  return out;
}

using List = std::vector<std::string>;

TEST_F(TokenizerTest, ExampleTexts) {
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
      {"A;", {"A", ";"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST_F(TokenizerTest, NumberAndIdentifierEdges) {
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

TEST_F(TokenizerTest, FirstTokenLeavesTheBlanksForTheNextCall) {
  auto cut = FirstToken("  USES  CRT");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->token, "USES");
  EXPECT_EQ(cut->rest, "  CRT");
  EXPECT_FALSE(FirstToken(""));
  EXPECT_FALSE(FirstToken("  \t\n"));
  EXPECT_FALSE(FirstToken(std::string_view("\0A", 2)));
}

// On random texts: the Tokens are views into the text in order, none is
// empty or holds a Blank, together they are every non-Blank byte, and
// Tokenize agrees with calling FirstToken until nothing is left.
TEST_F(TokenizerTest, RandomTextsAreCoveredExactly) {
  std::mt19937 random(99);
  const std::string alphabet = "AZaz09_.eE+-;: \t\r\n\x01\x82\x99\xB3";
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 200);
  for (int round = 0; round < 500; ++round) {
    WorkScope scope;
    std::string text(length(random), ' ');
    for (char& c : text) c = alphabet[pick(random)];
    TokenList tokens = Tokenize(text);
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
      auto cut = FirstToken(rest);
      ASSERT_TRUE(cut);
      ASSERT_EQ(cut->token.data(), token.data());
      ASSERT_EQ(cut->token.size(), token.size());
      rest = cut->rest;
    }
    EXPECT_FALSE(FirstToken(rest));
    EXPECT_EQ(joined, non_blank);
  }
}

// The list takes exactly its own size in the working area, however dense
// the text.
TEST_F(TokenizerTest, ListTakesItsOwnSize) {
  for (std::string unit : {"  WriteLn(Caption, Total);\n", "A;", "{"}) {
    std::string text;
    while (text.size() < 60000) text += unit;
    size_t before = WorkInUse();
    TokenList tokens = Tokenize(text);
    EXPECT_LE(WorkInUse() - before,
              tokens.size() * sizeof(std::string_view) + alignof(std::string_view))
        << unit;
    EXPECT_EQ(tokens.back(), text.substr(text.size() - 1, 1) == "\n"
                                 ? std::string_view(";")
                                 : std::string_view(text.substr(text.size() - 1)));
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

TEST(CharTable, UpperMapAsListed) {
  std::vector<int> want(256);
  for (int b = 0; b < 256; ++b) want[b] = b;
  for (int b = 'a'; b <= 'z'; ++b) want[b] = b - 0x20;
  const int accented[][2] = {
      {0x81, 0x9A}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41},
      {0x86, 0x8F}, {0x87, 0x43}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45},
      {0x8B, 0x49}, {0x8C, 0x49}, {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F},
      {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55}, {0x98, 0x59},
      {0x9B, 0x9D}, {0x9F, 0x9E}, {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F},
      {0xA3, 0x55}, {0xA4, 0xA5}, {0xA6, 0xA7}, {0xA9, 0xAA}};
  for (const auto& pair : accented) want[pair[0]] = pair[1];
  for (int b = 0; b < 256; ++b) {
    uint8_t byte = static_cast<uint8_t>(b);
    EXPECT_EQ(UpperOf(byte), want[b]) << std::hex << b;
    // Every LowerLetter becomes an UpperLetter; nothing else changes class.
    CharClass c = ClassOf(byte);
    if (c == CharClass::LowerLetter) {
      EXPECT_EQ(ClassOf(UpperOf(byte)), CharClass::UpperLetter) << b;
    } else {
      EXPECT_EQ(UpperOf(byte), byte) << b;
    }
  }
}

TEST_F(TokenizerTest, UpperCase) {
  EXPECT_EQ(UpperCase("uses Crt;"), "USES CRT;");
  EXPECT_EQ(UpperCase("caf\x82"), "CAFE");
  EXPECT_EQ(UpperCase(std::string_view("ab\0cd", 5)), "AB");
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string_view once = UpperCase(all);
  EXPECT_EQ(once.size(), all.size());
  EXPECT_EQ(once.data()[once.size()], '\0');
  EXPECT_EQ(UpperCase(once), once);  // applying it again changes nothing
  std::string in_place = all;
  UpperCaseInPlace(in_place.data(), in_place.size());
  EXPECT_EQ(in_place, once);
}

}  // namespace
