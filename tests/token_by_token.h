// The classic preparation done the plain way, for comparing PrepareClassic
// with: the bytes converted one at a time (CR LF to LF, any other CR a
// blank, the text ending at the first Ctrl-Z and cut at the first NUL,
// upper-cased through the table), every token cut byte by byte and kept as
// a view with its kind, and the walk over that list of views.
// DifferenceFromTokenByToken says what a prepared file has otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/classic_names.h"
#include "scan/classic_reading.h"
#include "scan/source_file.h"
#include "scan/source_scanner.h"
#include "scan/token_index.h"
#include "str_list/token_cutter.h"

struct TokenByToken {
  std::string text;  // up to the first NUL
  size_t text_end = 0;
  std::vector<std::string_view> tokens;
  std::vector<uint8_t> kinds;
  ClassicNames names;
};

inline void PrepareTokenByToken(std::string_view bytes, TokenByToken& out) {
  std::string converted;
  for (size_t at = 0; at < bytes.size(); ++at) {
    char c = bytes[at];
    if (c == '\r') {
      if (at + 1 < bytes.size() && bytes[at + 1] == '\n') continue;
      c = ' ';
    }
    converted.push_back(c);
  }
  size_t end = converted.find('\x1a');
  out.text_end = end == std::string::npos ? converted.size() : end;
  size_t nul = converted.find('\0');
  out.text = converted.substr(0, nul < out.text_end ? nul : out.text_end);
  for (char& c : out.text) {
    c = static_cast<char>(token_cutter::kUpperMap[static_cast<uint8_t>(c)]);
  }
  std::string_view text = out.text;
  out.tokens.clear();
  out.kinds.clear();
  auto take = [&](size_t at, size_t stop) {
    out.tokens.push_back(text.substr(at, stop - at));
  };
  token_cutter::CutSlowly(text, 0, text.size(), take);
  for (std::string_view token : out.tokens) {
    out.kinds.push_back(QuickKindOf(token));
  }
  FindClassicNames(out.tokens, out.kinds.data(), out.names);
}

// The first thing in which `file`, prepared from `bytes`, differs from
// the plain preparation of them, or "" when nothing does.
inline std::string DifferenceFromTokenByToken(std::string_view bytes,
                                              const SourceFile& file) {
  TokenByToken plain;
  PrepareTokenByToken(bytes, plain);
  std::string_view text(file.text.data(), file.text_length);
  if (file.text_end != plain.text_end) return "the Ctrl-Z";
  if (text != plain.text) return "the text";
  if (file.token_count != plain.tokens.size()) {
    return "the token count: " + std::to_string(file.token_count) +
           " against " + std::to_string(plain.tokens.size());
  }
  for (size_t at = 0; at < plain.tokens.size(); ++at) {
    auto start = static_cast<size_t>(plain.tokens[at].data() - plain.text.data());
    if (file.token_starts[at] != start) {
      return "the start of token " + std::to_string(at) + " (" +
             std::string(plain.tokens[at]) + ")";
    }
    if (file.kinds[at] != plain.kinds[at]) {
      return "the kind of token " + std::to_string(at) + " (" +
             std::string(plain.tokens[at]) + ")";
    }
  }
  const ClassicNames& got = file.classic;
  const ClassicNames& want = plain.names;
  if (got.joins.size() != want.joins.size()) return "the number of joins";
  for (size_t at = 0; at < want.joins.size(); ++at) {
    const ClassicNames::Join& a = got.joins[at];
    const ClassicNames::Join& b = want.joins[at];
    if (a.need != b.need || a.kind != b.kind || a.first != b.first ||
        a.count != b.count) {
      return "join " + std::to_string(at);
    }
  }
  if (got.names != want.names) return "the names";
  if (got.hashes != want.hashes) return "the names' hashes";
  return "";
}
