// A plain model of the modern reading for tests: the text is first cut
// into tokens one character at a time (comments, directives, strings,
// words, single characters; blanks dropped), then the tokens are walked
// with the state of the uses clause and a stack of the conditionals, each
// with the list of where its branches ended; the first tokens give the
// header, the words "implementation", "requires" and "contains" the
// sections, and each name's line is counted from the start of the text.
// Slow and simple, so that the program's one-pass reading can be compared
// with it.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "graph/unit_graph.h"
#include "store/usage_store.h"

namespace model {

enum class Kind { comment, directive, string, word, other };

struct Token {
  Kind kind;
  size_t begin, end;      // the token's bytes
  std::string_view body;  // a directive's text after "$"
};

inline bool IsWordByte(char c) {
  auto b = static_cast<uint8_t>(c);
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
         (b >= '0' && b <= '9') || b == '_' || b >= 0x80;
}

inline bool IsAsciiWordByte(char c) {
  return IsWordByte(c) && static_cast<uint8_t>(c) < 0x80;
}

inline bool StartsName(char c) { return IsWordByte(c) && !(c >= '0' && c <= '9'); }

inline bool IsBlank(char c) { return static_cast<uint8_t>(c) <= 0x20; }

inline std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

inline bool StartsWith(std::string_view t, size_t i, std::string_view what) {
  return t.substr(i, what.size()) == what;
}

// Words that cannot name a unit.
inline bool Reserved(std::string_view word) {
  static const std::set<std::string> words = [] {
    std::set<std::string> all;
    std::istringstream list(
        "and array as asm begin bitpacked case class const constructor "
        "cppclass destructor dispinterface div do downto else end except "
        "exports file finalization finally for function goto if "
        "implementation in inherited initialization inline interface is "
        "label library mod nil not object of operator or otherwise packed "
        "procedure program property raise record repeat resourcestring "
        "return set shl shr string then threadvar to try type unit univ "
        "until uses var while with xor");
    for (std::string w; list >> w;) all.insert(w);
    return all;
  }();
  return words.count(Lower(word)) > 0;
}

// A directive's text split into its ASCII word (lower case) and the rest.
struct DirectiveParts {
  std::string word;
  std::string_view rest;
};

inline DirectiveParts SplitDirective(std::string_view body) {
  size_t n = 0;
  while (n < body.size() && IsAsciiWordByte(body[n])) ++n;
  return {Lower(body.substr(0, n)), body.substr(n)};
}

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Whether a directive switches the nesting of comments: 1 on, 0 off, -1
// neither.
inline int Nesting(std::string_view body) {
  DirectiveParts d = SplitDirective(body);
  if (d.word == "mode") {
    DirectiveParts mode = SplitDirective(Trim(d.rest));
    if (mode.word.empty()) return -1;
    return mode.word == "fpc" || mode.word == "objfpc" ? 1 : 0;
  }
  if (d.word != "modeswitch") return -1;
  DirectiveParts name = SplitDirective(Trim(d.rest));
  if (name.word != "nestedcomments") return -1;
  std::string_view after = name.rest;
  if (!after.empty() && after[0] == '+') return 1;
  if (!after.empty() && after[0] == '-') return 0;
  DirectiveParts toggle = SplitDirective(Trim(after));
  if (toggle.word.empty()) return Trim(after).empty() ? 1 : -1;
  if (toggle.word == "on") return 1;
  if (toggle.word == "off") return 0;
  return -1;
}

inline std::vector<Token> Cut(std::string_view t) {
  std::vector<Token> tokens;
  bool nested = false;
  // A directive may switch the nesting of the comments after it.
  auto directive = [&](size_t begin, size_t end, std::string_view body) {
    tokens.push_back({Kind::directive, begin, end, body});
    int switched = Nesting(body);
    if (switched >= 0) nested = switched == 1;
  };
  size_t i = 0;
  if (StartsWith(t, 0, "\xEF\xBB\xBF")) i = 3;
  while (i < t.size()) {
    char c = t[i];
    if (IsBlank(c)) {
      ++i;
    } else if (StartsWith(t, i, "//")) {
      size_t end = i + 2;
      while (end < t.size() && t[end] != '\n' && t[end] != '\r') ++end;
      tokens.push_back({Kind::comment, i, end, {}});
      i = end;
    } else if (c == '{') {
      // The closer is the "}" that brings the level back to none.
      size_t depth = 1, j = i + 1;
      while (j < t.size()) {
        if (t[j] == '}') {
          if (--depth == 0) break;
        } else if (t[j] == '{' && nested) {
          ++depth;
        }
        ++j;
      }
      size_t stop = j;  // the "}" or the end
      size_t end = j < t.size() ? j + 1 : j;
      if (i + 1 < stop && t[i + 1] == '$') {
        directive(i, end, t.substr(i + 2, stop - i - 2));
      } else {
        tokens.push_back({Kind::comment, i, end, {}});
      }
      i = end;
    } else if (StartsWith(t, i, "(*")) {
      bool is_directive = i + 2 < t.size() && t[i + 2] == '$';
      size_t depth = 1, j = i + 2, stop = t.size(), end = t.size();
      while (j < t.size()) {
        if (StartsWith(t, j, "*)")) {
          if (--depth == 0) {
            stop = j, end = j + 2;
            break;
          }
          j += 2;
        } else if (nested && !is_directive && StartsWith(t, j, "(*)")) {
          if (--depth == 0) {
            stop = j + 1, end = j + 3;
            break;
          }
          j += 3;
        } else if (nested && !is_directive && StartsWith(t, j, "(*")) {
          ++depth;
          j += 2;
        } else {
          ++j;
        }
      }
      if (is_directive) {
        directive(i, end, t.substr(i + 3, stop - i - 3));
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

// One name found, with where it stands (see ModernName).
struct Name {
  NameKind kind;
  std::string name;
  UseSection section;
  bool own_section;
  uint32_t line;
  bool has_in_path = false;
  std::string in_path;
  bool operator==(const Name&) const = default;
};

struct Source {
  UnitKind header = UnitKind::external;
  std::string header_name;
  std::vector<Name> names;
  bool operator==(const Source&) const = default;
};

// 1 + the lines that end before `at`: at each LF, at each CR that no LF
// follows.
inline uint32_t LineOf(std::string_view t, size_t at) {
  uint32_t line = 1;
  for (size_t i = 0; i < at; ++i) {
    if (t[i] == '\n' || (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n'))) {
      ++line;
    }
  }
  return line;
}

// The file of an include directive, or nothing.
inline bool IncludeName(std::string_view body, std::string_view& name) {
  DirectiveParts d = SplitDirective(body);
  if (d.word != "i" && d.word != "include") return false;
  std::string_view rest = d.rest;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) return false;
  rest = Trim(rest);
  if (rest.size() >= 2 && (rest[0] == '\'' || rest[0] == '"') &&
      rest.back() == rest[0]) {
    rest = rest.substr(1, rest.size() - 2);
  }
  if (rest.empty() || rest[0] == '%') return false;
  name = rest;
  return true;
}

enum class Clause { outside, name_next, after_name, after_in };

struct Conditional {
  Clause at_open;
  bool has_else = false;
  std::vector<Clause> branch_ends;
};

inline UnitKind HeaderKind(const std::string& lower) {
  if (lower == "unit") return UnitKind::unit;
  if (lower == "program") return UnitKind::program;
  if (lower == "library") return UnitKind::library;
  if (lower == "package") return UnitKind::package;
  return UnitKind::external;
}

inline Source ReadModernSource(std::string_view t) {
  Source out;
  std::vector<Token> tokens = Cut(t);
  auto is_other = [&](size_t k, char c) {
    return tokens[k].kind == Kind::other && t[tokens[k].begin] == c;
  };
  // The dotted name from the word token at k: its end, and the token
  // after it.
  auto dotted = [&](size_t k, size_t& next) {
    size_t end = tokens[k].end;
    next = k + 1;
    while (next + 1 < tokens.size() && is_other(next, '.') &&
           tokens[next].begin == end && tokens[next + 1].kind == Kind::word &&
           tokens[next + 1].begin == end + 1 &&
           StartsName(t[tokens[next + 1].begin])) {
      end = tokens[next + 1].end;
      next += 2;
    }
    return end;
  };
  // A word that opens something: not a member after ".", not escaped
  // with an "&" right before it.
  auto opens = [&](size_t k, std::string_view word) {
    if (tokens[k].kind != Kind::word ||
        Lower(t.substr(tokens[k].begin, tokens[k].end - tokens[k].begin)) !=
            word) {
      return false;
    }
    if (k == 0) return true;
    const Token& before = tokens[k - 1];
    if (before.kind == Kind::other && t[before.begin] == '.') return false;
    return !(before.kind == Kind::other && t[before.begin] == '&' &&
             before.end == tokens[k].begin);
  };
  enum class Expect { keyword, name, body } expect = Expect::keyword;
  UnitKind header = UnitKind::external;
  UseSection section = UseSection::interface_;
  bool own = false;
  bool watch_implementation = false;
  UseSection clause_section = section;
  bool clause_own = own;
  size_t last_unit = SIZE_MAX;
  auto begin_body = [&](UnitKind kind) {
    expect = Expect::body;
    header = kind;
    if (kind != UnitKind::external) {
      own = true;
      section = kind == UnitKind::unit ? UseSection::interface_
                                       : UseSection::program_uses;
    }
    watch_implementation =
        kind == UnitKind::unit || kind == UnitKind::external;
  };
  auto open_clause = [&](UseSection in_section, bool in_own) {
    clause_section = in_section;
    clause_own = in_own;
    last_unit = SIZE_MAX;
    return Clause::name_next;
  };
  Clause clause = Clause::outside;
  auto record = [&](NameKind kind, std::string_view name, size_t at) {
    bool in_clause = clause != Clause::outside;
    out.names.push_back({kind, std::string(name),
                         in_clause ? clause_section : section,
                         in_clause ? clause_own : own, LineOf(t, at), false,
                         std::string()});
  };
  std::vector<Conditional> open;
  size_t k = 0;
  while (k < tokens.size()) {
    const Token& token = tokens[k];
    if (token.kind == Kind::comment) {
      ++k;
      continue;
    }
    if (token.kind == Kind::directive) {
      ++k;
      std::string_view name;
      if (IncludeName(token.body, name)) {
        record(NameKind::include, name, token.begin);
      }
      std::string word = SplitDirective(token.body).word;
      if (word == "if" || word == "ifdef" || word == "ifndef" || word == "ifopt") {
        open.push_back({clause, false, {}});
      } else if ((word == "else" || word == "elseif") && !open.empty()) {
        open.back().branch_ends.push_back(clause);
        if (word == "else") open.back().has_else = true;
        clause = open.back().at_open;
      } else if ((word == "endif" || word == "ifend") && !open.empty()) {
        Conditional done = open.back();
        open.pop_back();
        done.branch_ends.push_back(clause);
        if (!done.has_else) done.branch_ends.push_back(done.at_open);
        clause = Clause::outside;
        for (Clause end : done.branch_ends) {
          if (end != Clause::outside) {
            clause = end;
            break;
          }
        }
      }
      continue;
    }
    std::string_view text = t.substr(token.begin, token.end - token.begin);
    if (clause == Clause::outside && expect != Expect::body) {
      bool word = token.kind == Kind::word && StartsName(t[token.begin]);
      if (expect == Expect::keyword && word &&
          HeaderKind(Lower(text)) != UnitKind::external) {
        header = HeaderKind(Lower(text));
        expect = Expect::name;
        ++k;
        continue;
      }
      if (expect == Expect::name && word) {
        size_t next;
        size_t end = dotted(k, next);
        std::string_view name = t.substr(token.begin, end - token.begin);
        if (!Reserved(name)) {
          out.header = header;
          out.header_name = name;
          begin_body(header);
          k = next;
          continue;
        }
      }
      begin_body(UnitKind::external);
      continue;  // the token is read again in the body
    }
    if (clause == Clause::outside) {
      if (opens(k, "uses")) {
        clause = open_clause(
            header == UnitKind::package ? UseSection::program_uses : section,
            own);
      } else if (watch_implementation && opens(k, "implementation")) {
        section = UseSection::implementation;
        own = true;
        watch_implementation = false;
      } else if (header == UnitKind::package && opens(k, "requires")) {
        clause = open_clause(UseSection::requires_, true);
      } else if (header == UnitKind::package && opens(k, "contains")) {
        clause = open_clause(UseSection::contains, true);
      }
      ++k;
      continue;
    }
    if (clause == Clause::after_in) {
      clause = Clause::name_next;
      if (token.kind == Kind::string) {
        if (last_unit != SIZE_MAX && !out.names[last_unit].has_in_path) {
          size_t end = token.end;
          if (end - token.begin >= 2 && t[end - 1] == '\'') --end;
          out.names[last_unit].has_in_path = true;
          out.names[last_unit].in_path =
              t.substr(token.begin + 1, end - token.begin - 1);
        }
        ++k;
      }
      continue;
    }
    if (is_other(k, ';')) {
      clause = Clause::outside;
      ++k;
    } else if (is_other(k, ',')) {
      clause = Clause::name_next;
      ++k;
    } else if (token.kind == Kind::word && StartsName(t[token.begin])) {
      size_t next;
      size_t end = dotted(k, next);
      std::string_view name = t.substr(token.begin, end - token.begin);
      if (clause == Clause::after_name && Lower(name) == "in") {
        clause = Clause::after_in;
        k = next;
      } else if (Reserved(name)) {
        clause = Clause::outside;  // read again outside the clause
      } else {
        std::string lower = Lower(name);
        last_unit = SIZE_MAX;
        if (lower != "system" && lower != "sysinit") {
          last_unit = out.names.size();
          record(NameKind::unit, name, token.begin);
        }
        clause = Clause::after_name;
        k = next;
      }
    } else {
      clause = Clause::outside;  // any other token ends the clause
    }
  }
  return out;
}

}  // namespace model
