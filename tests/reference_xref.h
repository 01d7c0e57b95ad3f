// A literal, slow model of the tokenizer, the scanner, the usage store and
// the report, written step by step as the algorithms read (one token cut
// off at a time, linear searches from every opener, a store walked from its
// first record, duplicate removal by comparing with every later element,
// first-element-pivot sort). Tests run the fast program and this model on
// the same input and compare.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/console.h"
#include "runtime/formatter.h"
#include "runtime/keyboard.h"
#include "str_list/tokenizer.h"

namespace ref {

// ----- Tokenizer ----------------------------------------------------------

// Every byte through UpperMap, up to the first NUL.
inline std::string UpperCase(std::string_view text) {
  std::string upper(text.substr(0, text.find('\0')));
  for (char& c : upper) UpperCaseInPlace(&c, 1);
  return upper;
}

// Both views point into the text given to FirstToken and own nothing, so that text has to outlive
// them.
struct TokenCut {
  std::string_view token;
  std::string_view rest;  // right after the token, blanks included
};

// A position past the end answers false, which lets FirstToken look one or two bytes ahead without
// checking the length first.
inline bool IsClass(std::string_view text, size_t at, CharClass wanted) {
  return at < text.size() && ClassOf(static_cast<uint8_t>(text[at])) == wanted;
}

// The first token of a text, or nothing when only blanks are left.
inline std::optional<TokenCut> FirstToken(std::string_view text) {
  // Cutting here also cuts `rest`, so no later call started from it can see bytes behind the NUL.
  text = text.substr(0, text.find('\0'));
  size_t start = 0;
  while (IsClass(text, start, CharClass::Blank)) ++start;
  if (start == text.size()) return std::nullopt;
  // A first byte that is neither a letter nor a digit keeps this end and becomes a token of one
  // byte.
  size_t end = start + 1;
  CharClass first = ClassOf(static_cast<uint8_t>(text[start]));
  if (first == CharClass::LowerLetter || first == CharClass::UpperLetter) {
    while (IsClass(text, end, CharClass::LowerLetter) ||
           IsClass(text, end, CharClass::UpperLetter) ||
           IsClass(text, end, CharClass::Digit) ||
           (end < text.size() && text[end] == '_')) {
      ++end;
    }
  } else if (first == CharClass::Digit) {
    // The run of digits and its value (which stops mattering past 32767).
    size_t run = start;
    long value = 0;
    while (IsClass(text, run, CharClass::Digit)) {
      // The multiplication stops once the value has reached 32768, so a long run of digits cannot
      // overflow it, while `run` still goes to the last digit. 32767 stays an integer; 32768 makes
      // the number real.
      if (value < 32768) value = value * 10 + (text[run] - '0');
      ++run;
    }
    bool real = value >= 32768;
    if (!real && run < text.size() &&
        (text[run] == '.' || text[run] == 'E' || text[run] == 'e')) {
      // One "." or "E" is not enough: "1..5" gives the token "1" because no digit follows the
      // first point. A "+" is not accepted here, so "1E+5" is cut after "1", though "1.5E+3" is
      // one token, since its ".5" has already made it real.
      real = IsClass(text, run + 1, CharClass::Digit) ||
             (run + 1 < text.size() && text[run + 1] == '-' &&
              IsClass(text, run + 2, CharClass::Digit));
    }
    end = run;
    if (real) {
      // Digits and at most one ".", then E with an optional sign and digits.
      end = start;
      bool point = false;
      // Only the first point is taken. "40000..50000" is real by its value, so its first token is
      // "40000." and the rest begins with ".50000".
      while (IsClass(text, end, CharClass::Digit) ||
             (!point && end < text.size() && text[end] == '.')) {
        if (text[end] == '.') point = true;
        ++end;
      }
      // The "E" and its sign belong to the token even when no digit follows: "1.5Ex" gives "1.5E"
      // and leaves "x".
      if (end < text.size() && (text[end] == 'E' || text[end] == 'e')) {
        ++end;
        if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
        while (IsClass(text, end, CharClass::Digit)) ++end;
      }
    }
  }
  return TokenCut{text.substr(start, end - start), text.substr(end)};
}

// ----- Usage store --------------------------------------------------------

struct Record {
  std::string file;
  std::string unit;
};

struct Store {
  std::vector<Record> records;  // insertion order
};

inline bool HasUsage(const Store& store, std::string_view file,
                     std::string_view unit) {
  for (const Record& record : store.records) {
    if (record.file == file && record.unit == unit) return true;
  }
  return false;
}

inline void RecordUsage(Store& store, std::string_view file,
                        std::string_view unit) {
  static const char* const kStandard[] = {"CRT",     "DOS",     "GRAPH",
                                          "GRAPH3",  "OVERLAY", "PRINTER",
                                          "SYSTEM",  "TURBO3"};
  for (const char* standard : kStandard) {
    if (unit == standard) return;
  }
  // The pair is what must be new. A unit used by two files gets two records, so FilesUsing returns
  // no file twice, but WriteReport has to thin out the unit names.
  if (HasUsage(store, file, unit)) return;
  store.records.push_back({std::string(file), std::string(unit)});
}

inline std::vector<std::string> FilesUsing(const Store& store,
                                           const std::string& unit) {
  std::vector<std::string> files;
  for (const Record& record : store.records) {
    if (record.unit == unit) files.push_back(record.file);
  }
  return files;
}

// ----- Scanner ------------------------------------------------------------

inline std::optional<TokenList> SkipPast(TokenList list, std::string_view target) {
  // The result starts right after the target and may be empty; nullopt alone means that the target
  // was not found.
  while (!list.empty()) {
    std::string_view head = list.front();
    list = list.subspan(1);
    if (head == target) return list;
  }
  return std::nullopt;
}

inline std::pair<TokenList, TokenList> SplitBefore(TokenList list,
                                             std::string_view stop) {
  size_t count = 0;
  while (count < list.size() && list[count] != stop) ++count;
  return {list.first(count), list.subspan(count)};
}

// Each step keeps at most 9,900 characters of the text so far and of the
// element.
inline std::string JoinStrings(TokenList elements, std::string start) {
  std::string text = std::move(start);
  for (std::string_view element : elements) {
    // The text is cut before the element is added, not after, so a step can leave up to 19,800
    // characters; a following step cuts them to 9,900 again.
    text = text.substr(0, 9900) + std::string(element.substr(0, 9900));
  }
  return text;
}

inline bool Starts(TokenList list, std::initializer_list<std::string_view> with) {
  if (list.size() < with.size()) return false;
  size_t at = 0;
  for (std::string_view token : with) {
    if (list[at++] != token) return false;
  }
  return true;
}

inline void SplitUnitNames(Store& store, std::string_view file,
                           std::string text) {
  for (;;) {
    // Comments are removed only in front of a name, before the comma is looked for, so
    // "{A,B}ALPHA,BETA" gives ALPHA and BETA. The break leaves just this inner loop: an unclosed
    // "{" stays in the text and is split like the rest.
    while (!text.empty() && text[0] == '{') {
      size_t close = text.find('}', 1);
      if (close == std::string::npos) break;
      text = text.substr(close + 1);
    }
    size_t comma = text.find(',');
    if (comma == std::string::npos) {
      RecordUsage(store, file, text);
      return;
    }
    RecordUsage(store, file, text.substr(0, comma));
    text = text.substr(comma + 1);
  }
}

inline TokenList ScanUses(Store& store, std::string_view file, TokenList list) {
  while (!list.empty() && list[0] == "{") {
    std::optional<TokenList> rest = SkipPast(list.subspan(1), "}");
    if (!rest) break;
    list = *rest;
  }
  // The ";" is left at the front of the result for ScanSource to drop. With no ";" the clause
  // takes all remaining tokens and the scan ends.
  auto [front, rest] = SplitBefore(list, ";");
  SplitUnitNames(store, file, JoinStrings(front, ""));
  return rest;
}

inline TokenList RecordInclude(Store& store, std::string_view file,
                            TokenList list) {
  // The tokens of "FOO.INC" are joined again, and the file name goes into the store as if it were
  // a unit.
  auto [front, rest] = SplitBefore(list, "}");
  RecordUsage(store, file, JoinStrings(front, ""));
  return rest;
}

inline void ScanSource(Store& store, std::string_view file, TokenList position) {
  // Skips through `target` searched after `pattern` tokens, or gives nothing.
  auto skip = [&](size_t pattern,
                  std::string_view target) -> std::optional<TokenList> {
    return SkipPast(position.subspan(pattern), target);
  };
  // Every branch leaves `next` set and at least one token shorter than `position`, so the loop
  // ends.
  while (!position.empty()) {
    std::optional<TokenList> next;
    if (Starts(position, {"(", "*"})) {
      next = skip(2, ")");
      if (!next) next = position.subspan(1);  // dropped alone
    } else if (Starts(position, {"{", "$", "IFDEF"}) ||
               Starts(position, {"{", "$", "IFNDEF"}) ||
               Starts(position, {"{", "$", "IFOPT"})) {
      // Everything up to the first ENDIF is passed over, so a USES inside the conditional part
      // records nothing. The "}" behind ENDIF is dropped by the last branch.
      next = skip(3, "ENDIF");
      if (!next) next = skip(1, "}");           // a brace comment
      if (!next) next = position.subspan(1);  // or the "{" dropped alone
    } else if (Starts(position, {"{", "$", "I", "+"}) ||
               Starts(position, {"{", "$", "I", "-"})) {
      // This case has to come before the plain "I" below, which would take the "+" or "-" for an
      // include name.
      next = position.subspan(4);
    } else if (Starts(position, {"{", "$", "I"})) {
      next = RecordInclude(store, file, position.subspan(3));
    } else if (Starts(position, {"{"})) {
      next = skip(1, "}");
      if (!next) next = position.subspan(1);
    } else if (Starts(position, {"'"})) {
      // Skipping to the closing quote keeps a USES or "{" inside a string from being read as code.
      next = skip(1, "'");
      if (!next) next = position.subspan(1);
    } else if (Starts(position, {"USES"})) {
      next = ScanUses(store, file, position.subspan(1));
    } else {
      next = position.subspan(1);
    }
    position = *next;
  }
}

// ----- Report -------------------------------------------------------------

inline bool CompareLessOrEqual(const std::string& a, const std::string& b) {
  // Byte by byte as unsigned values, up to and including the NUL.
  const char* x = a.c_str();
  const char* y = b.c_str();
  for (;; ++x, ++y) {
    auto cx = static_cast<uint8_t>(*x), cy = static_cast<uint8_t>(*y);
    if (cx != cy) return cx < cy;
    if (cx == 0) return true;
  }
}

inline std::vector<std::string> SortStrings(
    const std::vector<std::string>& list) {
  if (list.empty()) return {};
  const std::string& pivot = list[0];
  std::vector<std::string> low, high;
  // Names equal to the pivot go to `low`, so duplicates are kept. A list already in order makes
  // the recursion as deep as the list is long.
  for (size_t at = 1; at < list.size(); ++at) {
    (CompareLessOrEqual(list[at], pivot) ? low : high).push_back(list[at]);
  }
  std::vector<std::string> sorted = SortStrings(low);
  sorted.push_back(pivot);
  for (std::string& name : SortStrings(high)) sorted.push_back(name);
  return sorted;
}

inline std::vector<std::string> RemoveDuplicates(
    const std::vector<std::string>& list) {
  std::vector<std::string> kept;
  for (size_t at = 0; at < list.size(); ++at) {
    bool later = false;
    for (size_t other = at + 1; other < list.size(); ++other) {
      // A later twin drops this one, so the last of equal names is kept: A, B, A becomes B, A.
      if (list[other] == list[at]) later = true;
    }
    if (!later) kept.push_back(list[at]);
  }
  return kept;
}

// Writes through the program's console, exactly as the program does.
inline void WriteReport(const Store& store) {
  std::vector<std::string> units;
  for (const Record& record : store.records) units.push_back(record.unit);
  for (const std::string& unit : SortStrings(RemoveDuplicates(units))) {
    WriteFormatted("%-12 used by: ", {FormatArg(std::string_view(unit))});
    // Twelve columns for the unit and ten for " used by: " make 22, so the first file begins in
    // column 23. The count starts there even for a longer unit name.
    int16_t column = 23;
    for (const std::string& file : SortStrings(FilesUsing(store, unit))) {
      auto length = static_cast<int16_t>(file.size());
      // A first file of 55 characters just fits, as 23 + 55 + 1 is 79; one of 56 goes to a new
      // line, behind 22 blanks, where the count starts from 23 again.
      if (column + length + 1 < 80) {
        WriteString(file);
        WriteString(" ");
        column = static_cast<int16_t>(column + length + 1);
      } else {
        WriteString("\n                      ");
        WriteString(file);
        WriteString(" ");
        column = static_cast<int16_t>(23 + length + 1);
      }
    }
    WriteNewline();
    // Asked once a unit's line is complete, so a key ends the report between units and not within
    // a list of files.
    if (KeyPressed()) return;
  }
}

}  // namespace ref
