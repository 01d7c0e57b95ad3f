// The directives of the modern reading, from the directive's text: its
// word, then what follows the word.
#include "scan/modern_directive.h"

namespace {

bool WordByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '_';
}

bool Blank(char c) { return static_cast<uint8_t>(c) <= 0x20; }

// `text` equals the lower-case `word` without regard to ASCII case.
bool Is(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// Takes the directive word (or the next word) off the front of `text`.
std::string_view TakeWord(std::string_view& text) {
  size_t length = 0;
  while (length < text.size() && WordByte(text[length])) ++length;
  std::string_view word = text.substr(0, length);
  text.remove_prefix(length);
  return word;
}

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
}

// After I or INCLUDE: the name, trimmed, its quotes removed. A switch
// ({$I+}, {$I-}, {$I+,R-}) and a name beginning with "%" ({$I %DATE%})
// are no include.
ModernDirective Include(std::string_view rest) {
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) return {};
  SkipBlanks(rest);
  while (!rest.empty() && Blank(rest.back())) rest.remove_suffix(1);
  if (rest.size() >= 2 && (rest.front() == '\'' || rest.front() == '"') &&
      rest.back() == rest.front()) {
    rest = rest.substr(1, rest.size() - 2);
  }
  if (rest.empty() || rest[0] == '%') return {};
  return {DirectiveMeaning::include, rest};
}

// After MODE: the mode's name. Free Pascal's own modes nest comments.
ModernDirective Mode(std::string_view rest) {
  SkipBlanks(rest);
  std::string_view mode = TakeWord(rest);
  if (mode.empty()) return {};
  return {Is(mode, "fpc") || Is(mode, "objfpc") ? DirectiveMeaning::nesting_on
                                               : DirectiveMeaning::nesting_off,
          {}};
}

// After MODESWITCH: NESTEDCOMMENTS, then nothing, "+" or ON (on), "-" or
// OFF (off). Any other toggle is refused by the compiler and changes
// nothing.
ModernDirective ModeSwitch(std::string_view rest) {
  SkipBlanks(rest);
  if (!Is(TakeWord(rest), "nestedcomments")) return {};
  if (!rest.empty() && rest[0] == '+') return {DirectiveMeaning::nesting_on, {}};
  if (!rest.empty() && rest[0] == '-') return {DirectiveMeaning::nesting_off, {}};
  SkipBlanks(rest);
  std::string_view toggle = TakeWord(rest);
  if (rest.empty() && toggle.empty()) return {DirectiveMeaning::nesting_on, {}};
  if (Is(toggle, "on")) return {DirectiveMeaning::nesting_on, {}};
  if (Is(toggle, "off")) return {DirectiveMeaning::nesting_off, {}};
  return {};
}

}  // namespace

ModernDirective ReadModernDirective(std::string_view body) {
  // Every word that means something here begins with I, E or M; most
  // directives of a source are quickly found to mean nothing.
  if (body.empty()) return {};
  char first = static_cast<char>(body[0] | 0x20);
  if (first != 'i' && first != 'e' && first != 'm') return {};
  std::string_view word = TakeWord(body);
  switch (word.size()) {
    case 1:
      if (Is(word, "i")) return Include(body);
      break;
    case 2:
      if (Is(word, "if")) return {DirectiveMeaning::open_branches, {}};
      break;
    case 4:
      if (Is(word, "else")) return {DirectiveMeaning::else_branch, {}};
      if (Is(word, "mode")) return Mode(body);
      break;
    case 5:
      if (Is(word, "ifdef") || Is(word, "ifopt")) {
        return {DirectiveMeaning::open_branches, {}};
      }
      if (Is(word, "endif") || Is(word, "ifend")) {
        return {DirectiveMeaning::close_branches, {}};
      }
      break;
    case 6:
      if (Is(word, "ifndef")) return {DirectiveMeaning::open_branches, {}};
      if (Is(word, "elseif")) return {DirectiveMeaning::elseif_branch, {}};
      break;
    case 7:
      if (Is(word, "include")) return Include(body);
      break;
    case 10:
      if (Is(word, "modeswitch")) return ModeSwitch(body);
      break;
    default:
      break;
  }
  return {};
}
