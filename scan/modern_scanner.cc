// The modern reading: one pass over the bytes of a file. Between comments,
// directives and string literals the pass only stops at the bytes that can
// open one of them and at a "u" that may begin the word "uses"; a uses
// clause is then read name by name.
#include "scan/modern_scanner.h"

#include <array>
#include <cstring>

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
};

// An include directive's file name, from the directive's text after the
// "$": I or INCLUDE, then the name, trimmed, its quotes removed. A switch
// ({$I+}, {$I-}, {$I+,R-}) and a name beginning with "%" ({$I %DATE%}) are
// not includes; every other directive means nothing here.
void Directive(std::string_view body, const Found& found) {
  size_t word = 0;
  while (word < body.size() && Identifier(body[word])) ++word;
  std::string_view name = body.substr(0, word);
  if (!SameWord(name, "i") && !SameWord(name, "include")) return;
  std::string_view rest = body.substr(word);
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) return;
  while (!rest.empty() && Blank(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && Blank(rest.back())) rest.remove_suffix(1);
  if (rest.size() >= 2 && (rest.front() == '\'' || rest.front() == '"') &&
      rest.back() == rest.front()) {
    rest = rest.substr(1, rest.size() - 2);
  }
  if (rest.empty() || rest[0] == '%') return;
  found(NameKind::include, rest);
}

// The first "*)" at or after `from`, or the end.
const char* StarParen(const char* from, const char* end) {
  while (from < end) {
    const void* star = std::memchr(from, '*', static_cast<size_t>(end - from));
    if (star == nullptr) return end;
    const char* at = static_cast<const char*>(star);
    if (at + 1 < end && at[1] == ')') return at;
    from = at + 1;
  }
  return end;
}

// If a comment or directive starts at `p`, passes it (acting on a
// directive) and gives where it ends; otherwise gives `p`. An unclosed one
// runs to the end of the text.
const char* PassComment(Pass& pass, const char* p) {
  const char* end = pass.end;
  if (*p == '/' && p + 1 < end && p[1] == '/') {
    const void* line_end = std::memchr(p, '\n', static_cast<size_t>(end - p));
    p = line_end != nullptr ? static_cast<const char*>(line_end) : end;
  } else if (*p == '{') {
    const void* close = std::memchr(p, '}', static_cast<size_t>(end - p));
    const char* stop = close != nullptr ? static_cast<const char*>(close) : end;
    if (p + 1 < stop && p[1] == '$') {
      Directive(std::string_view(p + 2, static_cast<size_t>(stop - p - 2)),
                pass.found);
    }
    p = stop < end ? stop + 1 : end;
  } else if (*p == '(' && p + 1 < end && p[1] == '*') {
    const char* stop = StarParen(p + 2, end);
    if (p + 2 < stop && p[2] == '$') {
      Directive(std::string_view(p + 3, static_cast<size_t>(stop - p - 3)),
                pass.found);
    }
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
  ++p;
  while (p < pass.end && *p != '\'' && *p != '\n' && *p != '\r') ++p;
  if (p < pass.end && *p == '\'') ++p;
  pass.region_end = p;
  return p;
}

const char* SkipBlanks(Pass& pass, const char* p) {
  while (p < pass.end && Blank(*p)) ++p;
  return p;
}

// Blanks, comments and directives, as many as follow.
const char* SkipBetween(Pass& pass, const char* p) {
  for (;;) {
    p = SkipBlanks(pass, p);
    if (p == pass.end) return p;
    const char* after = PassComment(pass, p);
    if (after == p) return p;
    p = after;
  }
}

bool ImplicitUnit(std::string_view name) {
  return SameWord(name, "system") || SameWord(name, "sysinit");
}

// The names of a uses clause, from just after "uses": dotted identifiers,
// with "in 'path'" after a name skipped and comments and directives passed
// between them. The clause ends after its ";", or before any other token.
const char* UsesClause(Pass& pass, const char* p) {
  bool after_name = false;
  for (;;) {
    p = SkipBetween(pass, p);
    if (p == pass.end) return p;
    char c = *p;
    if (c == ';') return p + 1;
    if (c == ',') {
      after_name = false;
      ++p;
      continue;
    }
    if (!IdentifierStart(c)) return p;
    const char* start = p;
    for (;;) {
      while (p < pass.end && Identifier(*p)) ++p;
      if (p + 1 < pass.end && *p == '.' && IdentifierStart(p[1])) {
        ++p;
        continue;
      }
      break;
    }
    std::string_view name(start, static_cast<size_t>(p - start));
    if (after_name && SameWord(name, "in")) {
      p = SkipBetween(pass, p);
      if (p < pass.end && *p == '\'') p = PassString(pass, p);
      after_name = false;
      continue;
    }
    if (!ImplicitUnit(name)) pass.found(NameKind::unit, name);
    after_name = true;
  }
}

// Whether the "u" at `p` begins the word "uses" that opens a clause: a whole
// identifier, not escaped with "&" and not a member after a ".".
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
  Pass pass{text.data(), text.data() + text.size(), found, text.data()};
  const char* p = pass.begin;
  const char* end = pass.end;
  while (p < end) {
    p = NextStop(p, end);
    if (p == end) break;
    switch (*p) {
      case '\'':
        p = PassString(pass, p);
        break;
      case 'u':
      case 'U':
        if (OpensUses(pass, p)) {
          p = UsesClause(pass, p + 4);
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
