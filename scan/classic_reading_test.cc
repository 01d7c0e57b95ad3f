// The classic reading of one file on the scripted PC: the preparation (line
// ends converted, the text cut at Ctrl-Z and NUL, upper-cased, cut into
// tokens with their kinds), the read through DOS with its limits and
// failures, and the commit's working memory against the text read into a
// buffer of the working area with its token list built there.
#include "scan/classic_reading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "driver/error_guard.h"
#include "runtime/errors.h"
#include "runtime/memory.h"
#include "scan/load_file.h"
#include "scan/token_index.h"
#include "store/usage_store.h"
#include "str_list/token_cutter.h"
#include "str_list/token_starts.h"
#include "tests/test_pc.h"
#include "tests/token_by_token.h"
#include "tests/working_memory_model.h"

namespace {

SourceFile Prepared(std::string_view bytes) {
  SourceFile file;
  file.text.assign(bytes.begin(), bytes.end());
  PrepareClassic(file);
  return file;
}

// The text as the commit takes it: up to the first Ctrl-Z and NUL.
std::string TextOf(const SourceFile& file) {
  return std::string(file.text.data(), file.text_length);
}

TEST(PrepareClassic, ConvertsLineEndsCutsAtCtrlZAndNulAndUpperCases) {
  struct {
    std::string bytes, text;
    size_t text_end;
  } cases[] = {
      {"a\r\nb\r\n", "A\nB\n", 4},
      {"a\rb", "A B", 3},
      {"ab\r", "AB ", 3},
      {"a\r\r\nb", "A \nB", 4},
      {"a\x1a" "b\r\n", "A", 1},
      {std::string("a\0b\x1a", 4), "A", 3},  // the NUL cuts, the Ctrl-Z ends
      {"", "", 0},
      {"x\tY\x01" "caf\x82", "X\tY\x01" "CAFE", 8},
  };
  for (const auto& c : cases) {
    SourceFile file = Prepared(c.bytes);
    EXPECT_EQ(TextOf(file), c.text) << c.bytes;
    EXPECT_EQ(file.text_end, c.text_end) << c.bytes;
  }
}

TEST(PrepareClassic, CutsTheTextIntoTokensWithTheirKinds) {
  SourceFile file = Prepared("uses Crt, Money;\r\n{$I defs.inc} 'x'");
  std::vector<std::string_view> tokens = {
      "USES", "CRT", ",", "MONEY", ";", "{", "$", "I", "DEFS", ".", "INC",
      "}",    "'",   "X", "'"};
  ASSERT_EQ(file.token_count, tokens.size());
  std::string_view text(file.text.data(), file.text_length);
  for (size_t at = 0; at < tokens.size(); ++at) {
    EXPECT_EQ(text.substr(file.token_starts[at], tokens[at].size()), tokens[at]);
    EXPECT_EQ(file.kinds[at], KindOf(tokens[at])) << tokens[at];
  }
  EXPECT_EQ(file.classic.names,
            (std::vector<std::string_view>{"CRT", "MONEY", "DEFS.INC"}));
}

// The preparation against the plain one (tests/token_by_token.h): the
// same text, tokens, kinds and names. The texts are built so that what the
// 64-byte blocks of the cut must carry over lands on every place of a
// block: runs of identifier bytes, digits, numbers by the real rule, "_",
// bytes from 80h up and blanks, of every length around a block's.
std::string Generated(std::mt19937& random, size_t pieces, bool enders) {
  static const std::vector<std::string> kPieces = {
      "uses ", "USES", "Uses", "crt", "Money", ",", ";", "{", "}", "{$I ",
      "{$i+}", "{$I-}", "{$IFDEF X}", "{$IFNDEF Y}", "{$IFOPT N+}",
      "{$ENDIF}", "endif", "(*", "*)", "(", ")", "*", "'", "''", "$", "+",
      "-", ".", " ", "  ", "\n", "\r\n", "\r", "\t", "\x0b\x0c", "_",
      "__x", "a_b", "_1", "___ab", "_9x", "_\x82", "_$", "1", "12345", "32767", "32768", "99999", "1.5",
      "1..2", "0..255", "12345..", "9999..", "1.-2", "1.-", "3E5", "2e-3",
      "4E+", "7.", ".5", "1_000", "12AB", "$FF",
      "\x81", "\x82" "ber", "\xb0", "\xe1", "\x9a", "I", "IF", "IFDEF",
      "IFNDEF", "IFOPT", "ENDIF", "ENDIFS", "U", "E", "USESX", "in", "x",
      std::string(70, 'q'), std::string(70, '7'), std::string(70, ' '),
      std::string(61, 'w'), std::string(63, '5')};
  std::string text(random() % 64, ' ');
  for (size_t at = 0; at < pieces; ++at) {
    text += kPieces[random() % kPieces.size()];
    if (enders && random() % 200 == 0) text += random() % 2 ? '\x1a' : '\0';
  }
  return text;
}

TEST(PrepareClassic, GivesWhatThePlainPreparationGives) {
  std::mt19937 random(26);
  std::vector<std::string> texts;
  for (int round = 0; round < 2000; ++round) {
    texts.push_back(Generated(random, 1 + random() % 300, round % 4 == 0));
  }
  // The benchmark's adversarial files, and files of one piece repeated.
  std::string distinct = "uses ";
  for (int unit = 0; distinct.size() < 65000; ++unit) {
    distinct += "U" + std::to_string(unit) + ", ";
  }
  texts.push_back(distinct);
  for (std::string unit :
       {"{", "'", "(*", "{$IFDEF X}\n", "{$IFDEF X\n", "uses U, ",
        "uses U12345;\n", "{$I A}\n", "{$", "1.5E3 ", "_a_ ", "\x82t\xe9" " ",
        "x1 ", "9", "a", "_", "1_"}) {
    std::string text;
    while (text.size() + unit.size() <= 65359) text += unit;
    texts.push_back(text);
  }
  // A Ctrl-Z, a NUL, a CR, a CR LF or a byte from 80h up at each edge of
  // the 16, 32 and 64 bytes that the passes take at a time.
  std::string lines;
  while (lines.size() < 200) lines += "uses ab, cd; {$ifdef x} endif e1 ";
  for (size_t at : {15, 16, 17, 31, 32, 33, 63, 64, 65, 95, 96, 127, 128}) {
    for (std::string mark : {std::string("\x1a"), std::string(1, '\0'),
                             std::string("\r"), std::string("\r\n"),
                             std::string("\x82"), std::string("\x82\x1a")}) {
      std::string text = lines;
      texts.push_back(text.insert(at, mark));
    }
  }
  for (const std::string& text : texts) {
    SourceFile file = Prepared(text);
    ASSERT_EQ(DifferenceFromTokenByToken(text, file), "") << text;
  }
  // Each cut, on fresh buffers and on buffers kept from text to text.
  using token_cutter::CutWidth;
  for (CutWidth width : {CutWidth::k16, CutWidth::k32, CutWidth::k64}) {
    if (!token_cutter::CutAvailable(width)) continue;
    SourceFile kept;
    for (const std::string& text : texts) {
      SourceFile fresh;
      for (SourceFile* file : {&fresh, &kept}) {
        file->text.assign(text.begin(), text.end());
        PrepareClassicCut(*file, width);
        ASSERT_EQ(DifferenceFromTokenByToken(text, *file), "")
            << static_cast<int>(width) << " bytes a load"
            << (file == &kept ? ", kept buffers: " : ": ") << text;
      }
    }
  }
}

// A file's buffers are kept for the next: a short text after a long one
// has only its own tokens and names.
TEST(PrepareClassic, KeepsNothingOfTheFileBefore) {
  SourceFile file;
  for (std::string text : {std::string("uses A, B; {$I C}") + std::string(500, 'x'),
                           std::string("uses D;"), std::string(""),
                           std::string("{$I E}")}) {
    file.text.assign(text.begin(), text.end());
    PrepareClassic(file);
    ASSERT_EQ(DifferenceFromTokenByToken(text, file), "") << text;
  }
}

// The file F.PAS through DOS, as the scan loads it in its turn.
std::optional<RunError> Load(SourceFile& file) {
  ScanEntry entry{"F.PAS", "F.PAS", 0};
  return ErrorGuard(
      [&] { LoadFile(entry, Reading::classic, file, /*prepared=*/false); });
}

TEST(LoadClassic, TextFillingTheBufferIs1026) {
  struct {
    std::string content;
    bool fits;
  } cases[] = {
      {std::string(65359, 'a'), true},
      {std::string(65360, 'a'), false},
      {std::string(65535, '\n'), false},
      {std::string(65358, 'a') + "\r\n", true},
      {std::string(65359, 'a') + "\r\n", false},  // converts to 65,360
      {std::string(65359, 'a') + "\x1a" + std::string(175, 'b'), true},
  };
  for (const auto& c : cases) {
    TestPc pc;
    pc.AddFile("F.PAS", c.content);
    SourceFile file;
    auto error = Load(file);
    EXPECT_EQ(!error, c.fits) << c.content.size();
    if (error) {
      EXPECT_EQ(error->code, kErrorTextTooLong);
    }
  }
  // Each CR LF pair leaves room for one more byte of the file.
  TestPc pc;
  std::string content;
  for (int i = 0; i < 176; ++i) content += "\r\n";
  content += std::string(65535 - content.size(), 'c');
  pc.AddFile("F.PAS", content);
  SourceFile file;
  EXPECT_FALSE(Load(file));
  EXPECT_EQ(file.text_length, 65359u);
}

TEST(LoadClassic, SmallMemoryShrinksTheBuffer) {
  TestPc pc(25, 80, 1 << 22);
  pc.AddFile("F.PAS", std::string(5000, 'a'));
  WorkAllocate(WorkFree() - 4000, 1);  // leave 4,000 bytes
  SourceFile file;
  auto error = Load(file);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, kErrorTextTooLong);
}

TEST(LoadClassic, MissingOrUnreadableFileIs1027) {
  TestPc pc;
  pc.AddFile("LOCKED.PAS", "x");
  pc.machine.files["LOCKED.PAS"].unreadable = true;
  for (const char* path : {"NONE.PAS", "LOCKED.PAS"}) {
    SourceFile file;
    auto error = ErrorGuard([&] {
      LoadFile(ScanEntry{path, path, 1}, Reading::classic, file, false);
    });
    ASSERT_TRUE(error) << path;
    EXPECT_EQ(error->code, kErrorCannotOpen);
  }
}

TEST(LoadClassic, FailedReadWithoutKeyboardEndsTheText) {
  TestPc pc;
  pc.machine.keyboard = false;
  pc.AddFile("F.PAS", "uses X;");
  pc.machine.files["F.PAS"].read_errors = 1;
  SourceFile file;
  EXPECT_FALSE(Load(file));
  EXPECT_EQ(TextOf(file), "");
  EXPECT_TRUE(StoredPairs().empty());
}

// What a text of the file's bytes takes when it is read into a read buffer
// of the working area (as much as is free, at most kReadBufferCap bytes,
// given back down to the text) and its token list is built there, with a
// kind for each token while it is walked: the error where it runs out, or
// none, and the mark it leaves.
struct Outcome {
  ErrorCode error = 0xFFFF;
  size_t mark = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome InPlace(const SourceFile& prepared) {
  Outcome out;
  std::optional<RunError> error = ErrorGuard([&] {
    size_t buffer_size = std::min(kReadBufferCap, WorkFree());
    if (buffer_size < 2) RaiseError(kErrorWorkMemory);
    size_t mark = WorkMark();
    char* buffer = static_cast<char*>(WorkAllocate(buffer_size, 1));
    size_t length = std::min(prepared.text.size(), buffer_size - 1);
    if (length > 0) std::memcpy(buffer, prepared.text.data(), length);
    if (prepared.text_end >= buffer_size - 1) RaiseError(kErrorTextTooLong);
    WorkRelease(mark + prepared.text_length + 1);
    TokenList tokens =
        model::Tokenize(std::string_view(buffer, prepared.text_length));
    if (!tokens.empty()) {
      WorkScope scope;
      WorkAllocate(tokens.size(), 1);
    }
  });
  if (error) out.error = error->code;
  out.mark = WorkMark();
  return out;
}

Outcome Committed(const SourceFile& prepared) {
  Outcome out;
  std::optional<RunError> error =
      ErrorGuard([&] { CommitClassic("T.PAS", prepared); });
  if (error) out.error = error->code;
  out.mark = WorkMark();
  return out;
}

// At every amount of free memory, from none to more than enough, the commit
// raises what the text read in place raises, where it raises it, and
// leaves the same memory taken.
TEST(CommitClassic, TakesTheMemoryOfTheTextAndItsTokensReadInPlace) {
  TestPc pc;  // a raise outside the guard would end through this PC
  const std::string texts[] = {
      "program P; begin WriteLn('x', 1.5E3); end.\r\n",
      std::string(300, ';'),
      std::string(120, 'a') + " b c d " + std::string(90, '9'),
      "a b\x1a c d e f g h",
      std::string("a b\0 c d e f", 12),
      "",
  };
  static uint8_t block[16 << 10];
  for (const std::string& text : texts) {
    SourceFile prepared = Prepared(text);
    size_t most = prepared.text.size() + prepared.token_count * 16 + 64;
    for (size_t free = 0; free <= most; ++free) {
      InitMemory(block, sizeof block);
      WorkAllocate(sizeof block - free, 1);
      Outcome model = InPlace(prepared);
      InitMemory(block, sizeof block);
      WorkAllocate(sizeof block - free, 1);
      ASSERT_EQ(Committed(prepared), model)
          << free << " bytes free, text " << text.size() << " bytes";
    }
  }
}

// However dense the text, its token list takes its own size, and the text
// its length and a NUL.
TEST(CommitClassic, TheTokenListTakesItsOwnSize) {
  TestPc pc;
  for (std::string unit : {"  WriteLn(Caption, Total);\n", "A;", "{"}) {
    std::string text;
    while (text.size() < 60000) text += unit;
    SourceFile prepared = Prepared(text);
    size_t before = WorkMark();
    CommitClassic("T.PAS", prepared);
    size_t list = prepared.token_count * sizeof(std::string_view);
    EXPECT_LE(WorkMark() - before,
              text.size() + 1 + list + alignof(std::string_view))
        << unit;
    WorkRelease(before);
  }
}

}  // namespace
