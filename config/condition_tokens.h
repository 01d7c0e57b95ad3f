// The tokens of a {$IF} expression: numbers as Pascal writes them
// ($hex, &octal, %binary, reals), quoted strings, identifiers, the
// operators and brackets, and a "bad" token for any other byte or a string
// without its closing quote.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

enum class TokenKind : uint8_t {
  end, number, string, identifier, open, close, open_bracket,
  close_bracket, comma, equal, not_equal, less, less_equal, greater,
  greater_equal, plus, minus, times, divide, bad
};

struct Token {
  TokenKind kind = TokenKind::end;
  std::string_view text;  // a view into the expression
};

// The tokens of `text`, blanks left out, ending with one of kind `end`.
std::vector<Token> ScanCondition(std::string_view text);
