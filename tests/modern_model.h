// A plain model of the modern reading for tests: the text is first cut
// into tokens one character at a time (comments, directives, strings,
// words, single characters; blanks dropped), then the tokens are walked
// with the state of the uses clause and a stack of the conditionals, each
// with the list of where its branches ended; the first tokens give the
// header, the words "implementation", "requires" and "contains" the
// sections, and each name's line is counted from the start of the text.
// Slow and simple, so that the program's one-pass reading can be compared
// with it.
//
// Under a configuration the cut asks the directive machine about each
// directive in text order and marks every token with the reading of the
// text it stands in; the walk then drops what is not read, the
// conditionals' branches not read are no alternatives, and the names of
// undecided text are marked conditional.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/directives.h"
#include "graph/unit_graph.h"
#include "scan/modern_scanner.h"
#include "store/usage_store.h"

namespace model {

enum class Kind { comment, directive, string, word, other };

struct Token {
  Kind kind;
  size_t begin, end;      // the token's bytes
  std::string_view body;  // a directive's text after "$"
  // Under a configuration: the reading of the text the token stands in
  // (for a directive, before it acts), and for a directive what its
  // innermost conditional had decided before it.
  BranchState reading = BranchState::taken;
  bool one_read = false;
  bool else_seen = false;
  // The mode at the token (lower case; after it, for a directive), and
  // whether it is certain.
  std::string mode{};
  bool mode_certain = true;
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

inline std::vector<Token> Cut(std::string_view t,
                              const ModernConfiguration* config = nullptr) {
  std::vector<Token> tokens;
  bool nested = false;
  DirectiveState state;
  BranchState reading = BranchState::taken;
  if (config != nullptr) {
    state = StartDirectives(LayeredOn(*config->symbols), config->dialect,
                            config->mode);
    state.explain = false;
    nested = Lower(config->mode) == "fpc" || Lower(config->mode) == "objfpc";
  }
  // A directive may switch the nesting of the comments after it (where the
  // text is read), and under a configuration the reading.
  auto directive = [&](size_t begin, size_t end, std::string_view body) {
    Token token{Kind::directive, begin, end, body};
    token.reading = reading;
    if (config != nullptr) {
      token.one_read = !state.open.empty() && state.open.back().surely_taken;
      token.else_seen = !state.open.empty() && state.open.back().else_seen;
      reading = ApplyDirective(state, body, LineOf(t, begin));
    }
    tokens.push_back(token);
    int switched = Nesting(body);
    if (switched >= 0 && token.reading != BranchState::skipped) {
      nested = switched == 1;
    }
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
      tokens.push_back({Kind::comment, i, end, {}, reading});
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
        tokens.push_back({Kind::comment, i, end, {}, reading});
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
        tokens.push_back({Kind::comment, i, end, {}, reading});
      }
      i = end;
    } else if (c == '\'') {
      size_t end = i + 1;
      while (end < t.size() && t[end] != '\'' && t[end] != '\n' && t[end] != '\r') {
        ++end;
      }
      if (end < t.size() && t[end] == '\'') ++end;
      tokens.push_back({Kind::string, i, end, {}, reading});
      i = end;
    } else if (IsWordByte(c)) {
      size_t end = i;
      while (end < t.size() && IsWordByte(t[end])) ++end;
      tokens.push_back({Kind::word, i, end, {}, reading});
      i = end;
    } else {
      tokens.push_back({Kind::other, i, i + 1, {}, reading});
      ++i;
    }
    if (config != nullptr && !tokens.empty()) {
      tokens.back().mode = state.mode;
      tokens.back().mode_certain = state.mode_certain;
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
  bool conditional = false;
  bool operator==(const Name&) const = default;
};

struct Source {
  UnitKind header = UnitKind::external;
  std::string header_name;
  std::vector<Name> names;
  bool operator==(const Source&) const = default;
};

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

// After a conditional: where the first branch that ended inside a clause
// left it, else outside.
inline Clause FirstOpen(const std::vector<Clause>& branch_ends) {
  for (Clause end : branch_ends) {
    if (end != Clause::outside) return end;
  }
  return Clause::outside;
}

inline UnitKind HeaderKind(const std::string& lower) {
  if (lower == "unit") return UnitKind::unit;
  if (lower == "program") return UnitKind::program;
  if (lower == "library") return UnitKind::library;
  if (lower == "package") return UnitKind::package;
  return UnitKind::external;
}

inline Source ReadModernSource(std::string_view t,
                               const ModernConfiguration* config = nullptr) {
  Source out;
  std::vector<Token> tokens = Cut(t, config);
  // Under a configuration the text not read is not there.
  if (config != nullptr) {
    std::erase_if(tokens, [](const Token& token) {
      return token.kind != Kind::directive &&
             token.reading == BranchState::skipped;
    });
  }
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
  size_t k = 0;
  // The units the compiler adds by itself, once, where the first clause
  // opens or at the end.
  bool implicit_due = config != nullptr && config->implicit;
  auto implicit_units = [&](size_t at, const std::string& mode,
                            bool mode_certain) {
    if (!implicit_due) return;
    implicit_due = false;
    if (header != UnitKind::unit && header != UnitKind::program &&
        header != UnitKind::library) {
      return;
    }
    uint32_t line = LineOf(t, at);
    out.names.push_back({NameKind::unit, "System", UseSection::implicit, true,
                         line, false, std::string(), false});
    if (config->dialect == Dialect::delphi) {
      out.names.push_back({NameKind::unit, "SysInit", UseSection::implicit,
                           true, line, false, std::string(), false});
    } else if (mode == "objfpc" || mode == "delphi" ||
               mode == "delphiunicode" || !mode_certain) {
      out.names.push_back({NameKind::unit, "ObjPas", UseSection::implicit,
                           true, line, false, std::string(), !mode_certain});
    }
  };
  auto open_clause = [&](UseSection in_section, bool in_own) {
    implicit_units(tokens[k].begin, tokens[k].mode, tokens[k].mode_certain);
    clause_section = in_section;
    clause_own = in_own;
    last_unit = SIZE_MAX;
    return Clause::name_next;
  };
  Clause clause = Clause::outside;
  auto record = [&](NameKind kind, std::string_view name, size_t at,
                    BranchState reading) {
    bool in_clause = clause != Clause::outside;
    out.names.push_back({kind, std::string(name),
                         in_clause ? clause_section : section,
                         in_clause ? clause_own : own, LineOf(t, at), false,
                         std::string(), reading == BranchState::unknown});
  };
  std::vector<Conditional> open;
  while (k < tokens.size()) {
    const Token& token = tokens[k];
    if (token.kind == Kind::comment) {
      ++k;
      continue;
    }
    if (token.kind == Kind::directive) {
      ++k;
      std::string_view name;
      bool was_read = token.reading != BranchState::skipped;
      if (IncludeName(token.body, name) && was_read) {
        record(NameKind::include, name, token.begin, token.reading);
      }
      std::string word = SplitDirective(token.body).word;
      bool opens_branches =
          word == "if" || word == "ifdef" || word == "ifndef" || word == "ifopt";
      if (config != nullptr && !opens_branches && !open.empty()) {
        if (word == "else" || word == "elseif") {
          if (!token.else_seen) {
            if (was_read) open.back().branch_ends.push_back(clause);
            clause = open.back().at_open;
          }
        } else if (word == "endif" || word == "ifend") {
          Conditional done = open.back();
          open.pop_back();
          if (was_read) done.branch_ends.push_back(clause);
          if (!token.one_read) done.branch_ends.push_back(done.at_open);
          clause = FirstOpen(done.branch_ends);
        }
        continue;
      }
      if (opens_branches) {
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
        clause = FirstOpen(done.branch_ends);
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
          record(NameKind::unit, name, token.begin, token.reading);
        }
        clause = Clause::after_name;
        k = next;
      }
    } else {
      clause = Clause::outside;  // any other token ends the clause
    }
  }
  if (implicit_due) {
    if (tokens.empty()) {
      implicit_units(t.size(), Lower(config->mode), true);
    } else {
      implicit_units(t.size(), tokens.back().mode, tokens.back().mode_certain);
    }
  }
  return out;
}

}  // namespace model
