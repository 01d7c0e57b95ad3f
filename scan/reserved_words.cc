// The reserved words, kept by length: a name is folded to lower case and
// compared only with the words as long as it.
#include "scan/reserved_words.h"

#include <array>
#include <cstddef>

namespace {

// Free Pascal 3.2.2 refuses each of these as a unit name in at least one
// mode (return and univ only in its Mac Pascal mode; operator and cppclass
// only in its own modes); inline is reserved in Delphi alone. In order of
// length.
constexpr std::string_view kWords[] = {
    "as", "do", "if", "in", "is", "of", "or", "to",
    "and", "asm", "div", "end", "for", "mod", "nil", "not", "set", "shl",
    "shr", "try", "var", "xor",
    "case", "else", "file", "goto", "then", "type", "unit", "univ", "uses",
    "with",
    "array", "begin", "class", "const", "label", "raise", "until", "while",
    "downto", "except", "inline", "object", "packed", "record", "repeat",
    "return", "string",
    "exports", "finally", "library", "program",
    "cppclass", "function", "operator", "property",
    "bitpacked", "inherited", "interface", "otherwise", "procedure",
    "threadvar",
    "destructor",
    "constructor",
    "finalization",
    "dispinterface",
    "implementation", "initialization", "resourcestring"};

constexpr size_t kCount = sizeof(kWords) / sizeof(kWords[0]);
constexpr size_t kLongest = 14;

// first[n] is the index of the first word of length n or more.
constexpr std::array<size_t, kLongest + 2> MakeFirst() {
  std::array<size_t, kLongest + 2> first{};
  size_t word = 0;
  for (size_t length = 0; length <= kLongest + 1; ++length) {
    while (word < kCount && kWords[word].size() < length) ++word;
    first[length] = word;
  }
  return first;
}

constexpr std::array<size_t, kLongest + 2> kFirst = MakeFirst();

constexpr bool InOrderOfLength() {
  for (size_t i = 1; i < kCount; ++i) {
    if (kWords[i].size() < kWords[i - 1].size()) return false;
  }
  return kWords[kCount - 1].size() == kLongest;
}
static_assert(InOrderOfLength());

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool ReservedWord(std::string_view word) {
  size_t length = word.size();
  if (length < 2 || length > kLongest) return false;
  char lower[kLongest];
  for (size_t i = 0; i < length; ++i) lower[i] = Lower(word[i]);
  std::string_view folded(lower, length);
  for (size_t i = kFirst[length]; i < kFirst[length + 1]; ++i) {
    if (kWords[i] == folded) return true;
  }
  return false;
}
