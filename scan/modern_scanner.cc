// The modern reading: one pass over the bytes of a file. Outside uses
// clauses the pass only stops at the bytes that can open a comment, a
// directive or a string literal and at a "u" that may begin the word
// "uses"; inside a clause it reads token by token. Directives steer it:
// includes are recorded, the conditionals' structure decides where the
// clause stands after each branch, and the mode says whether comments nest.
#include "scan/modern_scanner.h"

#include <array>
#include <cstring>

#include "scan/modern_branches.h"
#include "scan/modern_comments.h"
#include "scan/modern_directive.h"
#include "scan/reserved_words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Found = std::function<void(NameKind, std::string_view)>;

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

// Where the pass between regions stops.
constexpr std::array<bool, 256> MakeStopBytes() {
  std::array<bool, 256> table{};
  for (char c : {'/', '{', '(', '\'', 'u', 'U'}) {
    table[static_cast<uint8_t>(c)] = true;
  }
  return table;
}

constexpr std::array<bool, 256> kIdentifier = MakeIdentifierBytes();
constexpr std::array<bool, 256> kStop = MakeStopBytes();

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

struct Pass {
  const char* begin;
  const char* end;
  const Found& found;
  // Just past the last comment, directive or string literal: looking back
  // from a word never goes into one.
  const char* region_end;
  ClauseState clause = ClauseState::outside;
  BranchStack branches;
  // Comments nest, after {$MODE FPC}, {$MODE OBJFPC} or the mode switch.
  bool nested = false;
};

void Directive(Pass& pass, std::string_view body) {
  ModernDirective directive = ReadModernDirective(body);
  switch (directive.meaning) {
    case DirectiveMeaning::none:
      break;
    case DirectiveMeaning::include:
      pass.found(NameKind::include, directive.include);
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
const char* PassComment(Pass& pass, const char* p) {
  const char* end = pass.end;
  if (*p == '/' && p + 1 < end && p[1] == '/') {
    p = LineCommentEnd(p + 2, end);
  } else if (*p == '{') {
    const char* stop = BraceCommentEnd(p + 1, end, pass.nested);
    if (p + 1 < stop && p[1] == '$') Directive(pass, Between(p + 2, stop));
    p = stop < end ? stop + 1 : end;
  } else if (*p == '(' && p + 1 < end && p[1] == '*') {
    bool directive = p + 2 < end && p[2] == '$';
    const char* stop = ParenCommentEnd(p + 2, end, pass.nested && !directive);
    if (directive) Directive(pass, Between(p + 3, stop));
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
const char* PassString(Pass& pass, const char* p) {
  p = StringEnd(p + 1, pass.end);
  if (p < pass.end && *p == '\'') ++p;
  pass.region_end = p;
  return p;
}

bool ImplicitUnit(std::string_view name) {
  return SameWord(name, "system") || SameWord(name, "sysinit");
}

// One step of a uses clause from `p`: blanks, then one comment, directive
// or token. A name is a dotted identifier; "in" right after a name is
// followed by the file's string; ";" ends the clause after it, and a
// reserved word or any other token before it, for the pass outside the
// clause to read again.
const char* ClauseStep(Pass& pass, const char* p) {
  while (p < pass.end && Blank(*p)) ++p;
  if (p == pass.end) return p;
  const char* after = PassComment(pass, p);
  if (after != p) return after;
  char c = *p;
  if (pass.clause == ClauseState::after_in) {
    pass.clause = ClauseState::name_next;
    return c == '\'' ? PassString(pass, p) : p;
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
  for (;;) {
    while (p < pass.end && Identifier(*p)) ++p;
    if (p + 1 < pass.end && *p == '.' && IdentifierStart(p[1])) {
      ++p;
      continue;
    }
    break;
  }
  std::string_view name = Between(start, p);
  if (pass.clause == ClauseState::after_name && SameWord(name, "in")) {
    pass.clause = ClauseState::after_in;
    return p;
  }
  if (ReservedWord(name)) {
    pass.clause = ClauseState::outside;
    return start;
  }
  if (!ImplicitUnit(name)) pass.found(NameKind::unit, name);
  pass.clause = ClauseState::after_name;
  return p;
}

// Whether the "u" at `p` begins the word "uses" that opens a clause: a whole
// identifier, not escaped with "&" and not a member after a "." with only
// blanks between.
bool OpensUses(const Pass& pass, const char* p) {
  if (pass.end - p < 4 || !SameWord(std::string_view(p, 4), "uses")) {
    return false;
  }
  if (p + 4 < pass.end && Identifier(p[4])) return false;
  if (p > pass.begin && (Identifier(p[-1]) || p[-1] == '&')) return false;
  const char* before = p;
  while (before > pass.region_end && Blank(before[-1])) --before;
  return before == pass.region_end || before[-1] != '.';
}

// The next byte at or after `p` where the pass between regions must look:
// a quote, a "{", a "(*", a "//", or a "u" before an "s" (either case). The
// scalar loop stops more often (at every "(", "/" and "u"); what it stops
// at in excess is passed over as no region and no "uses".
const char* NextStop(const char* p, const char* end) {
#if defined(__SSE2__)
  // Sixteen bytes at a time, each compared with its successor as well.
  const __m128i open_brace = _mm_set1_epi8('{');
  const __m128i quote = _mm_set1_epi8('\'');
  const __m128i open_paren = _mm_set1_epi8('(');
  const __m128i star = _mm_set1_epi8('*');
  const __m128i slash = _mm_set1_epi8('/');
  const __m128i lower = _mm_set1_epi8(0x20);
  const __m128i u = _mm_set1_epi8('u');
  const __m128i s = _mm_set1_epi8('s');
  while (end - p > 16) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(here, open_brace),
                                 _mm_cmpeq_epi8(here, quote));
    stops = _mm_or_si128(
        stops, _mm_and_si128(_mm_cmpeq_epi8(here, open_paren),
                             _mm_cmpeq_epi8(next, star)));
    stops = _mm_or_si128(stops, _mm_and_si128(_mm_cmpeq_epi8(here, slash),
                                              _mm_cmpeq_epi8(next, slash)));
    stops = _mm_or_si128(
        stops, _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(here, lower), u),
                             _mm_cmpeq_epi8(_mm_or_si128(next, lower), s)));
    int mask = _mm_movemask_epi8(stops);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && !kStop[static_cast<uint8_t>(*p)]) ++p;
  return p;
}

}  // namespace

void ReadModernSource(std::string_view text, const Found& found) {
  const char* begin = text.data();
  // A UTF-8 byte-order mark at the start is no part of the text.
  if (text.size() >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) {
    begin += 3;
  }
  Pass pass{begin, text.data() + text.size(), found, begin,
            ClauseState::outside, {}, false};
  const char* p = pass.begin;
  const char* end = pass.end;
  while (p < end) {
    if (pass.clause != ClauseState::outside) {
      p = ClauseStep(pass, p);
      continue;
    }
    p = NextStop(p, end);
    if (p == end) break;
    switch (*p) {
      case '\'':
        p = PassString(pass, p);
        break;
      case 'u':
      case 'U':
        if (OpensUses(pass, p)) {
          pass.clause = ClauseState::name_next;
          p += 4;
        } else {
          ++p;
        }
        break;
      default: {
        const char* after = PassComment(pass, p);
        p = after == p ? p + 1 : after;
        break;
      }
    }
  }
}

void ModernKey(NameKind kind, std::string_view name, std::string& key) {
  key.clear();
  key += kind == NameKind::unit ? 'u' : 'i';
  for (char c : name) key += Lower(c);
}

namespace {

void RecordModernName(std::string_view file_name, NameKind kind,
                      std::string_view name, std::string& key) {
  ModernKey(kind, name, key);
  RecordKeyedUsage(file_name, key, name, kind);
}

}  // namespace

void RecordModernSource(std::string_view file_name, std::string_view text) {
  std::string key;
  ReadModernSource(text, [&](NameKind kind, std::string_view name) {
    RecordModernName(file_name, kind, name, key);
  });
}

void FindModernNames(std::string_view text, ModernNames& names) {
  names.clear();
  ReadModernSource(text, [&](NameKind kind, std::string_view name) {
    names.emplace_back(kind, name);
  });
}

void RecordModernNames(std::string_view file_name, const ModernNames& names) {
  std::string key;
  for (const auto& [kind, name] : names) {
    RecordModernName(file_name, kind, name, key);
  }
}
