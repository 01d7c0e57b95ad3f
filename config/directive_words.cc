// Telling a directive's word apart: its upper-case form against a table.
#include "config/directive_words.h"

#include <array>

namespace {

// The lookup folds only the word it is given, so a row whose name held a lower-case letter would
// never match.
struct Known {
  std::string_view name;  // upper case
  ClassifiedWord meaning;
};

// By length, shortest first (see kFirstOfLength).
constexpr std::array<Known, 26> kKnown{{
    {"IF", {DirectiveWord::if_, 0}},
    {"ELSE", {DirectiveWord::else_, 0}},
    {"MODE", {DirectiveWord::mode, 0}},
    {"IFDEF", {DirectiveWord::ifdef, 0}},
    {"IFOPT", {DirectiveWord::ifopt, 0}},
    {"ENDIF", {DirectiveWord::endif, 0}},
    {"IFEND", {DirectiveWord::ifend, 0}},
    {"UNDEF", {DirectiveWord::undef, 0}},
    {"MACRO", {DirectiveWord::macro, 0}},
    {"IFNDEF", {DirectiveWord::ifndef, 0}},
    {"ELSEIF", {DirectiveWord::elseif, 0}},
    {"DEFINE", {DirectiveWord::define, 0}},
    {"BOOLEVAL", {DirectiveWord::long_switch, 'B'}},
    {"IOCHECKS", {DirectiveWord::long_switch, 'I'}},
    {"DEBUGINFO", {DirectiveWord::long_switch, 'D'}},
    {"MODESWITCH", {DirectiveWord::modeswitch, 0}},
    {"ASSERTIONS", {DirectiveWord::long_switch, 'C'}},
    {"LONGSTRINGS", {DirectiveWord::long_switch, 'H'}},
    {"OPENSTRINGS", {DirectiveWord::long_switch, 'P'}},
    {"RANGECHECKS", {DirectiveWord::long_switch, 'R'}},
    {"STACKFRAMES", {DirectiveWord::long_switch, 'W'}},
    {"TYPEDADDRESS", {DirectiveWord::long_switch, 'T'}},
    {"EXTENDEDSYNTAX", {DirectiveWord::long_switch, 'X'}},
    {"OVERFLOWCHECKS", {DirectiveWord::long_switch, 'Q'}},
    {"WRITEABLECONST", {DirectiveWord::long_switch, 'J'}},
    {"VARSTRINGCHECKS", {DirectiveWord::long_switch, 'V'}},
}};

// The longest of the names above.
constexpr size_t kLongest = 15;

// Where the names of each length begin in kKnown (those of length n run to
// where length n + 1 begins).
constexpr std::array<size_t, kLongest + 2> FirstOfLength() {
  // Entry n is the index of the first name with at least n characters, which holds only while
  // kKnown stays sorted by length. Five-letter names start at 3 and six-letter ones at 9; entries
  // 7 and 8 are both 12, so length 7 has an empty range.
  std::array<size_t, kLongest + 2> first{};
  // The extra step, to length 16, finds no name and stores 26, the table's size, which ends the
  // range of the longest names.
  for (size_t length = 0; length <= kLongest + 1; ++length) {
    size_t i = 0;
    while (i < kKnown.size() && kKnown[i].name.size() < length) ++i;
    first[length] = i;
  }
  return first;
}
constexpr std::array<size_t, kLongest + 2> kFirstOfLength = FirstOfLength();

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

// Only names of the word's own length are compared: "mode" tries rows 1 and 2, fails on ELSE at
// its first letter and matches MODE.
ClassifiedWord ClassifyDirectiveWord(std::string_view word) {
  size_t length = word.size();
  // This bound also keeps the index length + 1 below inside kFirstOfLength.
  if (length == 0 || length > kLongest) return {};
  for (size_t i = kFirstOfLength[length]; i < kFirstOfLength[length + 1];
       ++i) {
    std::string_view name = kKnown[i].name;
    size_t at = 0;
    while (at < length && Upper(word[at]) == name[at]) ++at;
    // The name has exactly `length` characters, so getting this far means a whole match, not a
    // prefix.
    if (at == length) return kKnown[i].meaning;
  }
  return {};
}
