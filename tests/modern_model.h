// A plain model of the modern reading for tests: the text is first cut
// into tokens one character at a time (blanks, comments, directives,
// strings, words, single characters), then the tokens are walked for uses
// clauses and include directives. Slow and simple, so that the program's
// one-pass reading can be compared with it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/usage_store.h"

namespace model {

enum class Kind { comment, directive, string, word, other };

struct Token {
  Kind kind;
  size_t begin, end;       // the token's bytes
  std::string_view body;   // a directive's text after "$"
};

inline bool IsWordByte(char c) {
  auto b = static_cast<uint8_t>(c);
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
         (b >= '0' && b <= '9') || b == '_' || b >= 0x80;
}

inline bool StartsName(char c) { return IsWordByte(c) && !(c >= '0' && c <= '9'); }

inline std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

inline std::vector<Token> Cut(std::string_view t) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < t.size()) {
    char c = t[i];
    if (static_cast<uint8_t>(c) <= 0x20) {
      ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
      size_t end = t.find('\n', i);
      if (end == std::string_view::npos) end = t.size();
      tokens.push_back({Kind::comment, i, end, {}});
      i = end;
    } else if (c == '{') {
      size_t close = t.find('}', i);
      size_t stop = close == std::string_view::npos ? t.size() : close;
      size_t end = close == std::string_view::npos ? t.size() : close + 1;
      if (i + 1 < stop && t[i + 1] == '$') {
        tokens.push_back({Kind::directive, i, end, t.substr(i + 2, stop - i - 2)});
      } else {
        tokens.push_back({Kind::comment, i, end, {}});
      }
      i = end;
    } else if (c == '(' && i + 1 < t.size() && t[i + 1] == '*') {
      size_t close = t.find("*)", i + 2);
      size_t stop = close == std::string_view::npos ? t.size() : close;
      size_t end = close == std::string_view::npos ? t.size() : close + 2;
      if (i + 2 < stop && t[i + 2] == '$') {
        tokens.push_back({Kind::directive, i, end, t.substr(i + 3, stop - i - 3)});
      } else {
        tokens.push_back({Kind::comment, i, end, {}});
      }
      i = end;
    } else if (c == '\'') {
      size_t end = i + 1;
      while (end < t.size() && t[end] != '\'' && t[end] != '\n' && t[end] != '\r') {
        ++end;
      }
      if (end < t.size() && t[end] == '\'') ++end;
      tokens.push_back({Kind::string, i, end, {}});
      i = end;
    } else if (IsWordByte(c)) {
      size_t end = i;
      while (end < t.size() && IsWordByte(t[end])) ++end;
      tokens.push_back({Kind::word, i, end, {}});
      i = end;
    } else {
      tokens.push_back({Kind::other, i, i + 1, {}});
      ++i;
    }
  }
  return tokens;
}

using Found = std::function<void(NameKind, std::string_view)>;

inline void Directive(std::string_view body, const Found& found) {
  size_t word = 0;
  while (word < body.size() && IsWordByte(body[word])) ++word;
  std::string name = Lower(body.substr(0, word));
  if (name != "i" && name != "include") return;
  std::string_view rest = body.substr(word);
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) return;
  size_t first = 0, last = rest.size();
  while (first < last && static_cast<uint8_t>(rest[first]) <= 0x20) ++first;
  while (last > first && static_cast<uint8_t>(rest[last - 1]) <= 0x20) --last;
  rest = rest.substr(first, last - first);
  if (rest.size() >= 2 && (rest[0] == '\'' || rest[0] == '"') &&
      rest.back() == rest[0]) {
    rest = rest.substr(1, rest.size() - 2);
  }
  if (rest.empty() || rest[0] == '%') return;
  found(NameKind::include, rest);
}

inline void ReadModernSource(std::string_view t, const Found& found) {
  std::vector<Token> tokens = Cut(t);
  auto is_other = [&](size_t k, char c) {
    return tokens[k].kind == Kind::other && t[tokens[k].begin] == c;
  };
  size_t k = 0;
  while (k < tokens.size()) {
    const Token& token = tokens[k];
    if (token.kind == Kind::directive) Directive(token.body, found);
    bool opens = token.kind == Kind::word &&
                 Lower(t.substr(token.begin, token.end - token.begin)) == "uses";
    if (opens && k > 0) {
      const Token& before = tokens[k - 1];
      if (before.kind == Kind::other && t[before.begin] == '.') opens = false;
      if (before.kind == Kind::other && t[before.begin] == '&' &&
          before.end == token.begin) {
        opens = false;
      }
    }
    ++k;
    if (!opens) continue;
    // The clause.
    bool after_name = false;
    while (k < tokens.size()) {
      const Token& next = tokens[k];
      if (next.kind == Kind::comment) {
        ++k;
      } else if (next.kind == Kind::directive) {
        Directive(next.body, found);
        ++k;
      } else if (is_other(k, ';')) {
        ++k;
        break;
      } else if (is_other(k, ',')) {
        after_name = false;
        ++k;
      } else if (next.kind == Kind::word && StartsName(t[next.begin])) {
        // A dotted name: words joined by dots with nothing between.
        size_t begin = next.begin, end = next.end;
        ++k;
        while (k + 1 < tokens.size() && is_other(k, '.') &&
               tokens[k].begin == end && tokens[k + 1].kind == Kind::word &&
               tokens[k + 1].begin == end + 1 &&
               StartsName(t[tokens[k + 1].begin])) {
          end = tokens[k + 1].end;
          k += 2;
        }
        std::string_view name = t.substr(begin, end - begin);
        if (after_name && Lower(name) == "in") {
          while (k < tokens.size() && (tokens[k].kind == Kind::comment ||
                                       tokens[k].kind == Kind::directive)) {
            if (tokens[k].kind == Kind::directive) Directive(tokens[k].body, found);
            ++k;
          }
          if (k < tokens.size() && tokens[k].kind == Kind::string) ++k;
          after_name = false;
          continue;
        }
        std::string lower = Lower(name);
        if (lower != "system" && lower != "sysinit") found(NameKind::unit, name);
        after_name = true;
      } else {
        break;  // any other token ends the clause and is read again
      }
    }
  }
}

}  // namespace model
