// Cutting a {$IF} expression into its tokens.
#include "config/condition_tokens.h"

namespace {

// ASCII only and independent of the locale. A byte above 127 outside a quoted string becomes a bad
// token.
bool Letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool HexDigit(char c) {
  return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

// Each branch moves `i` forward by at least one byte, so the scan ends on any input. Errors are
// not reported here but left as bad tokens for the evaluator.
std::vector<Token> ScanCondition(std::string_view text) {
  std::vector<Token> tokens;
  size_t i = 0;
  auto add = [&](TokenKind kind, size_t length) {
    tokens.push_back({kind, text.substr(i, length)});
    i += length;
  };
  while (i < text.size()) {
    char c = text[i];
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // Without the cast, bytes above 127 would be negative where char is signed and would be
    // skipped as blanks.
    if (static_cast<unsigned char>(c) <= ' ') {
      ++i;
    } else if (Letter(c)) {
      size_t j = i;
      while (j < text.size() && (Letter(text[j]) || Digit(text[j]))) ++j;
      add(TokenKind::identifier, j - i);
    } else if (Digit(c) || ((c == '$' || c == '&' || c == '%') &&
                            i + 1 < text.size() && HexDigit(next))) {
      // Takes more than a valid number and leaves the check to ParseNumberValue(). A sign belongs
      // to the number only after an e, so "1e-2" is one token, but not after "$", where E is a
      // digit: "$1E+2" is $1E plus 2.
      size_t j = i + 1;
      while (j < text.size() &&
             (HexDigit(text[j]) || text[j] == '.' ||
              ((text[j] == '+' || text[j] == '-') &&
               (text[j - 1] == 'e' || text[j - 1] == 'E') && c != '$'))) {
        ++j;
      }
      add(TokenKind::number, j - i);
    } else if (c == '\'') {
      size_t j = i + 1;
      for (;;) {
        while (j < text.size() && text[j] != '\'') ++j;
        // A doubled quote stands for a quote inside the string, so the search goes on behind the
        // pair: 'a''b' is one token.
        if (j + 1 < text.size() && text[j + 1] == '\'') {
          j += 2;
          continue;
        }
        break;
      }
      if (j >= text.size()) {
        add(TokenKind::bad, text.size() - i);
      } else {
        add(TokenKind::string, j + 1 - i);
      }
    } else if (c == '<' && next == '>') {
      // The two-character operators are tried before the single ones, or "<>" would split into
      // less and greater.
      add(TokenKind::not_equal, 2);
    } else if (c == '<' && next == '=') {
      add(TokenKind::less_equal, 2);
    } else if (c == '>' && next == '=') {
      add(TokenKind::greater_equal, 2);
    } else {
      TokenKind kind = TokenKind::bad;
      switch (c) {
        case '(': kind = TokenKind::open; break;
        case ')': kind = TokenKind::close; break;
        case '[': kind = TokenKind::open_bracket; break;
        case ']': kind = TokenKind::close_bracket; break;
        case ',': kind = TokenKind::comma; break;
        case '=': kind = TokenKind::equal; break;
        case '<': kind = TokenKind::less; break;
        case '>': kind = TokenKind::greater; break;
        case '+': kind = TokenKind::plus; break;
        case '-': kind = TokenKind::minus; break;
        case '*': kind = TokenKind::times; break;
        case '/': kind = TokenKind::divide; break;
        default: break;
      }
      add(kind, 1);
    }
  }
  // Added even for empty text, since the evaluator relies on it instead of checking bounds.
  tokens.push_back({TokenKind::end, {}});
  return tokens;
}
