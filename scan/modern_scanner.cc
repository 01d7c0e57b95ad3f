// The modern reading: one pass over the bytes of a file. Its first words
// are read token by token for the file's header. Outside uses clauses the
// pass then only stops at the bytes that can open a comment, a directive
// or a string literal, at a "u" that may begin the word "uses", and, while
// the section can still change, at the first letters of "implementation"
// (in a unit or a file without a header) or of "requires" and "contains"
// (in a package); inside a clause it reads token by token. Directives
// steer it: includes are recorded, the conditionals' structure decides
// where the clause stands after each branch, and the mode says whether
// comments nest. Under a configuration the directive machine decides each
// branch; a branch not taken is passed with a stop at its regions' openers
// alone. Lines are counted from one name (or directive) to the next.
#include "scan/modern_scanner.h"

#include <array>
#include <cstring>

#include "scan/line_ends.h"
#include "scan/modern_branches.h"
#include "scan/modern_comments.h"
#include "scan/modern_directive.h"
#include "scan/modern_configured.h"
#include "scan/modern_explain.h"
#include "scan/modern_pass.h"
#include "scan/modern_stops.h"
#include "scan/reserved_words.h"

namespace {

constexpr std::array<bool, 256> MakeIdentifierBytes() {
  std::array<bool, 256> table{};
  for (int b = 'A'; b <= 'Z'; ++b) table[b] = true;
  for (int b = 'a'; b <= 'z'; ++b) table[b] = true;
  for (int b = '0'; b <= '9'; ++b) table[b] = true;
  table['_'] = true;
  // Bytes from 80h up belong to identifiers written in UTF-8.
  for (int b = 0x80; b < 256; ++b) table[b] = true;
  return table;
}

constexpr std::array<bool, 256> kIdentifier = MakeIdentifierBytes();

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` equals the lower-case ASCII `word` without regard to case.
bool SameWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != word[i]) return false;
  }
  return true;
}

bool Blank(char c) { return static_cast<uint8_t>(c) <= 0x20; }

bool Identifier(char c) { return kIdentifier[static_cast<uint8_t>(c)]; }

bool IdentifierStart(char c) {
  return Identifier(c) && !(c >= '0' && c <= '9');
}

void Directive(ModernPass& pass, std::string_view body, const char* at) {
  ModernDirective directive = ReadModernDirective(body);
  if (pass.directives != nullptr) {
    ConfiguredDirective(pass, directive, body, at);
    return;
  }
  switch (directive.meaning) {
    case DirectiveMeaning::none:
      break;
    case DirectiveMeaning::include:
      Record(pass, NameKind::include, directive.include, at);
      break;
    case DirectiveMeaning::open_branches:
      OpenBranches(pass.branches, pass.clause);
      break;
    case DirectiveMeaning::else_branch:
    case DirectiveMeaning::elseif_branch:
      pass.clause =
          NextBranch(pass.branches, pass.clause,
                     directive.meaning == DirectiveMeaning::else_branch);
      break;
    case DirectiveMeaning::close_branches:
      pass.clause = CloseBranches(pass.branches, pass.clause);
      break;
    case DirectiveMeaning::nesting_on:
    case DirectiveMeaning::nesting_off:
      pass.nested = directive.meaning == DirectiveMeaning::nesting_on;
      break;
  }
}

std::string_view Between(const char* from, const char* to) {
  return std::string_view(from, static_cast<size_t>(to - from));
}

// If a comment or directive starts at `p`, passes it (acting on a
// directive) and gives where it ends; otherwise gives `p`. An unclosed one
// runs to the end of the text. Only the outermost opener of nested
// comments can make a directive, and "(*$" ends at its first "*)".
const char* PassComment(ModernPass& pass, const char* p) {
  const char* end = pass.end;
  if (*p == '/' && p + 1 < end && p[1] == '/') {
    p = LineCommentEnd(p + 2, end);
  } else if (*p == '{') {
    const char* stop = BraceCommentEnd(p + 1, end, pass.nested);
    if (p + 1 < stop && p[1] == '$') Directive(pass, Between(p + 2, stop), p);
    p = stop < end ? stop + 1 : end;
  } else if (*p == '(' && p + 1 < end && p[1] == '*') {
    bool directive = p + 2 < end && p[2] == '$';
    const char* stop = ParenCommentEnd(p + 2, end, pass.nested && !directive);
    if (directive) Directive(pass, Between(p + 3, stop), p);
    p = stop < end ? stop + 2 : end;
  } else {
    return p;
  }
  pass.region_end = p;
  return p;
}

// A string literal from its opening quote: to its closing quote (a doubled
// quote inside is a literal ending and the next one beginning) or to the
// end of the line, which it does not take.
const char* PassString(ModernPass& pass, const char* p) {
  p = StringEnd(p + 1, pass.end);
  if (p < pass.end && *p == '\'') ++p;
  pass.region_end = p;
  return p;
}

bool ImplicitUnit(std::string_view name) {
  return SameWord(name, "system") || SameWord(name, "sysinit");
}

// The end of the dotted name that starts at `p` (an identifier start):
// identifiers joined by dots with nothing between.
const char* NameEnd(const ModernPass& pass, const char* p) {
  for (;;) {
    while (p < pass.end && Identifier(*p)) ++p;
    if (p + 1 < pass.end && *p == '.' && IdentifierStart(p[1])) {
      ++p;
      continue;
    }
    return p;
  }
}

// Where the body of the file begins, after its header of `kind` or with
// none: the section its first uses stand in, and what the pass watches.
void BeginBody(ModernPass& pass, UnitKind kind) {
  pass.expect = Expect::body;
  switch (kind) {
    case UnitKind::unit:
      pass.section = UseSection::interface_;
      pass.own_section = true;
      pass.watch = Watch::implementation;
      break;
    case UnitKind::program:
    case UnitKind::library:
      pass.section = UseSection::program_uses;
      pass.own_section = true;
      break;
    case UnitKind::package:
      pass.section = UseSection::program_uses;
      pass.own_section = true;
      pass.watch = Watch::package;
      break;
    case UnitKind::external:
      pass.header = UnitKind::external;
      pass.watch = Watch::implementation;
      break;
  }
}

UnitKind HeaderKind(std::string_view word) {
  if (SameWord(word, "unit")) return UnitKind::unit;
  if (SameWord(word, "program")) return UnitKind::program;
  if (SameWord(word, "library")) return UnitKind::library;
  if (SameWord(word, "package")) return UnitKind::package;
  return UnitKind::external;
}

// One step of the file's first words from `p`: blanks, then one comment,
// directive or token. The header's word and then its name; any other
// token begins the body without a header, and the pass reads it again.
const char* HeaderStep(ModernPass& pass, const char* p) {
  while (p < pass.end && Blank(*p)) ++p;
  if (p == pass.end) return p;
  const char* after = PassComment(pass, p);
  if (after != p) return after;
  if (!IdentifierStart(*p)) {
    BeginBody(pass, UnitKind::external);
    return p;
  }
  if (pass.expect == Expect::keyword) {
    const char* q = p;
    while (q < pass.end && Identifier(*q)) ++q;
    pass.header = HeaderKind(Between(p, q));
    if (pass.header == UnitKind::external) {
      BeginBody(pass, UnitKind::external);
      return p;
    }
    pass.expect = Expect::name;
    return q;
  }
  const char* q = NameEnd(pass, p);
  std::string_view name = Between(p, q);
  if (ReservedWord(name)) {
    BeginBody(pass, UnitKind::external);
    return p;
  }
  pass.out.header = ModernHeader{pass.header, name};
  BeginBody(pass, pass.header);
  return q;
}

// One step of a uses clause from `p`: blanks, then one comment, directive
// or token. A name is a dotted identifier; "in" right after a name is
// followed by the file's string; ";" ends the clause after it, and a
// reserved word or any other token before it, for the pass outside the
// clause to read again.
const char* ClauseStep(ModernPass& pass, const char* p) {
  while (p < pass.end && Blank(*p)) ++p;
  if (p == pass.end) return p;
  const char* after = PassComment(pass, p);
  if (after != p) return after;
  char c = *p;
  if (pass.clause == ClauseState::after_in) {
    pass.clause = ClauseState::name_next;
    if (c != '\'') return p;
    const char* string_end = PassString(pass, p);
    const char* text_end = string_end - 1 > p && string_end[-1] == '\''
                               ? string_end - 1
                               : string_end;
    if (pass.last_unit != ModernPass::kNone) {
      ModernName& unit = pass.out.names[pass.last_unit];
      if (unit.in_path.data() == nullptr) unit.in_path = Between(p + 1, text_end);
    }
    return string_end;
  }
  if (c == ';') {
    pass.clause = ClauseState::outside;
    return p + 1;
  }
  if (c == ',') {
    pass.clause = ClauseState::name_next;
    return p + 1;
  }
  if (!IdentifierStart(c)) {
    pass.clause = ClauseState::outside;
    return p;
  }
  const char* start = p;
  p = NameEnd(pass, p);
  std::string_view name = Between(start, p);
  if (pass.clause == ClauseState::after_name && SameWord(name, "in")) {
    pass.clause = ClauseState::after_in;
    return p;
  }
  if (ReservedWord(name)) {
    pass.clause = ClauseState::outside;
    return start;
  }
  pass.last_unit = ModernPass::kNone;
  if (!ImplicitUnit(name)) {
    pass.last_unit = pass.out.names.size();
    Record(pass, NameKind::unit, name, start);
  }
  pass.clause = ClauseState::after_name;
  return p;
}

// Whether the lower-case `word` stands at `p` as a word that opens
// something: a whole identifier, not escaped with "&" and not a member
// after a "." with only blanks between.
bool OpensWord(const ModernPass& pass, const char* p, std::string_view word) {
  size_t length = word.size();
  if (static_cast<size_t>(pass.end - p) < length ||
      !SameWord(std::string_view(p, length), word)) {
    return false;
  }
  if (p + length < pass.end && Identifier(p[length])) return false;
  if (p > pass.begin && (Identifier(p[-1]) || p[-1] == '&')) return false;
  const char* before = p;
  while (before > pass.region_end && Blank(before[-1])) --before;
  return before == pass.region_end || before[-1] != '.';
}

void OpenClause(ModernPass& pass, const char* at, UseSection section, bool own) {
  NameImplicitUnits(pass, at);
  pass.clause = ClauseState::name_next;
  pass.clause_section = section;
  pass.clause_own = own;
  pass.last_unit = ModernPass::kNone;
}

// At a stop on a letter between regions: a word that opens a clause or
// changes the section, acted on; gives where the pass goes on.
const char* WordStop(ModernPass& pass, const char* p) {
  switch (*p) {
    case 'u':
    case 'U':
      if (!OpensWord(pass, p, "uses")) break;
      OpenClause(pass, p, pass.header == UnitKind::package
                           ? UseSection::program_uses
                           : pass.section,
                 pass.own_section);
      return p + 4;
    case 'i':
    case 'I':
      if (pass.watch != Watch::implementation ||
          !OpensWord(pass, p, "implementation")) {
        break;
      }
      pass.section = UseSection::implementation;
      pass.own_section = true;
      pass.watch = Watch::none;
      return p + 14;
    default:
      if (pass.watch != Watch::package) break;
      if (OpensWord(pass, p, "requires")) {
        OpenClause(pass, p, UseSection::requires_, true);
        return p + 8;
      }
      if (OpensWord(pass, p, "contains")) {
        OpenClause(pass, p, UseSection::contains, true);
        return p + 8;
      }
      break;
  }
  return p + 1;
}

// The pass over the text from `pass.begin` to `pass.end`.
void ReadText(ModernPass& pass) {
  const char* p = pass.begin;
  const char* end = pass.end;
  while (p < end) {
    if (pass.reading == BranchState::skipped) {
      p = NextStop(Watch::skipped, p, end);
      if (p == end) break;
      if (*p == '\'') {
        p = PassString(pass, p);
      } else {
        const char* after = PassComment(pass, p);
        p = after == p ? p + 1 : after;
      }
      continue;
    }
    if (pass.clause != ClauseState::outside) {
      p = ClauseStep(pass, p);
      continue;
    }
    if (pass.expect != Expect::body) {
      p = HeaderStep(pass, p);
      continue;
    }
    p = NextStop(pass.watch, p, end);
    if (p == end) break;
    switch (*p) {
      case '\'':
        p = PassString(pass, p);
        break;
      case '/':
      case '{':
      case '(': {
        const char* after = PassComment(pass, p);
        p = after == p ? p + 1 : after;
        break;
      }
      default:
        p = WordStop(pass, p);
        break;
    }
  }
}

}  // namespace

void ReadModernSource(std::string_view text, ModernSource& source,
                      const ModernConfiguration* configuration,
                      std::string_view path) {
  source.header = ModernHeader{};
  source.names.clear();
  source.included.clear();
  source.problems.clear();
  source.explained.clear();
  source.complete = true;
  const char* begin = text.data();
  // A UTF-8 byte-order mark at the start is no part of the text.
  if (text.size() >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) {
    begin += 3;
  }
  ModernPass pass(begin, text.data() + text.size(), source);
  pass.read_text = ReadText;
  DirectiveState state;
  if (configuration != nullptr) {
    pass.configuration = configuration;
    state = configuration->start != nullptr
                ? *configuration->start
                : StartDirectives(LayeredOn(*configuration->symbols),
                                  configuration->dialect, configuration->mode);
    state.explain = !configuration->explain.empty();
    pass.own_begin = begin;
    pass.directives = &state;
    pass.nested = ModeNests(configuration->mode);
    pass.implicit_due = configuration->implicit;
  }
  if (configuration != nullptr && configuration->includes != nullptr) {
    pass.chain.emplace_back(path);
  }
  ReadText(pass);
  NameImplicitUnits(pass, pass.end);
  if (configuration != nullptr && state.explain) {
    std::string_view own(begin, pass.end - begin);
    ModernSource every;
    ReadModernSource(own, every);
    ExplainUses(pass, state, own, every, configuration->explain, source);
  }
}

void ModernKey(NameKind kind, std::string_view name, std::string& key) {
  key.clear();
  key += kind == NameKind::unit ? 'u' : 'i';
  for (char c : name) key += Lower(c);
}
