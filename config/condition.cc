// The {$IF} expression: a scanner of its tokens and a recursive descent
// with Pascal's precedence (not; * / div mod and shl shr; + - or xor;
// comparisons and `in`, left to right), over values that may be unknown.
// `and` and `or` follow three-valued logic, so "false and X" is false and
// "true or X" is true whatever X is, as the compiler finds too.
#include "config/condition.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

enum class TokenKind : uint8_t {
  end, number, string, identifier, open, close, open_bracket,
  close_bracket, comma, equal, not_equal, less, less_equal, greater,
  greater_equal, plus, minus, times, divide, bad
};

struct Token {
  TokenKind kind = TokenKind::end;
  std::string_view text;
};

bool Letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool HexDigit(char c) {
  return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Equal without regard to ASCII case; `word` in lower case.
bool Is(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

std::vector<Token> Scan(std::string_view text) {
  std::vector<Token> tokens;
  size_t i = 0;
  auto add = [&](TokenKind kind, size_t length) {
    tokens.push_back({kind, text.substr(i, length)});
    i += length;
  };
  while (i < text.size()) {
    char c = text[i];
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (static_cast<unsigned char>(c) <= ' ') {
      ++i;
    } else if (Letter(c)) {
      size_t j = i;
      while (j < text.size() && (Letter(text[j]) || Digit(text[j]))) ++j;
      add(TokenKind::identifier, j - i);
    } else if (Digit(c) || ((c == '$' || c == '&' || c == '%') &&
                            i + 1 < text.size() && HexDigit(next))) {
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
  tokens.push_back({TokenKind::end, {}});
  return tokens;
}

struct Value {
  enum class Kind : uint8_t { unknown, boolean, integer, real, string };
  Kind kind = Kind::unknown;
  bool boolean = false;
  int64_t integer = 0;
  double real = 0;
  std::string string;  // the text of a string; for unknown, why
};

Value Unknown(std::string why) {
  Value v;
  v.string = std::move(why);
  return v;
}
Value Boolean(bool b) {
  Value v;
  v.kind = Value::Kind::boolean;
  v.boolean = b;
  return v;
}
Value Integer(int64_t i) {
  Value v;
  v.kind = Value::Kind::integer;
  v.integer = i;
  return v;
}
Value Real(double r) {
  Value v;
  v.kind = Value::Kind::real;
  v.real = r;
  return v;
}
Value String(std::string s) {
  Value v;
  v.kind = Value::Kind::string;
  v.string = std::move(s);
  return v;
}

bool Numeric(const Value& v) {
  return v.kind == Value::Kind::boolean || v.kind == Value::Kind::integer ||
         v.kind == Value::Kind::real;
}
// Booleans count as 0 and 1 in arithmetic and comparisons (TRUE = 1).
int64_t AsInteger(const Value& v) {
  return v.kind == Value::Kind::boolean ? (v.boolean ? 1 : 0) : v.integer;
}
double AsReal(const Value& v) {
  return v.kind == Value::Kind::real ? v.real
                                     : static_cast<double>(AsInteger(v));
}

// A number as Pascal writes it: decimal, $hex, &octal, %binary, or a real
// with a fraction or an exponent. A leading sign is taken for a symbol's
// value only. nullopt when the text is no number.
std::optional<Value> ParseNumber(std::string_view text, bool sign) {
  bool negative = false;
  if (sign && !text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int base = 10;
  if (text[0] == '$') base = 16;
  if (text[0] == '&') base = 8;
  if (text[0] == '%') base = 2;
  std::string_view digits = base == 10 ? text : text.substr(1);
  if (digits.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(
      digits.data(), digits.data() + digits.size(), magnitude, base);
  if (error == std::errc() && end == digits.data() + digits.size()) {
    if (magnitude > static_cast<uint64_t>(
                        std::numeric_limits<int64_t>::max()) + negative) {
      return std::nullopt;
    }
    int64_t value = negative ? static_cast<int64_t>(0 - magnitude)
                             : static_cast<int64_t>(magnitude);
    return Integer(value);
  }
  if (base != 10 || !Digit(digits[0])) return std::nullopt;
  // strtod needs the text to end; a real of the source is short.
  std::string copy(digits);
  char* stop = nullptr;
  double real = std::strtod(copy.c_str(), &stop);
  if (stop != copy.c_str() + copy.size()) return std::nullopt;
  return Real(negative ? -real : real);
}

std::string Upper(std::string_view text) { return SymbolKey(text); }

std::string Show(const Value& v) {
  switch (v.kind) {
    case Value::Kind::boolean: return v.boolean ? "true" : "false";
    case Value::Kind::integer: return std::to_string(v.integer);
    case Value::Kind::real: {
      char buffer[32];
      auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer,
                                        v.real);
      return error == std::errc() ? std::string(buffer, end) : "?";
    }
    case Value::Kind::string: return "'" + v.string + "'";
    case Value::Kind::unknown: break;
  }
  return "unknown";
}

class Evaluator {
 public:
  Evaluator(std::string_view text, const SymbolTable& symbols,
            Dialect dialect)
      : tokens_(Scan(text)), symbols_(symbols), dialect_(dialect) {}

  Evaluation Run() {
    Value value = Expression();
    if (Peek().kind != TokenKind::end) {
      value = Unknown("the expression does not end at \"" +
                      std::string(Peek().text) + "\"");
    }
    Evaluation result;
    std::string why;
    if (value.kind == Value::Kind::boolean) {
      result.truth = value.boolean ? Truth::true_ : Truth::false_;
    } else if (value.kind == Value::Kind::integer &&
               (value.integer == 0 || value.integer == 1)) {
      result.truth = value.integer == 1 ? Truth::true_ : Truth::false_;
    } else if (value.kind == Value::Kind::unknown) {
      why = value.string;
    } else {
      why = "the compiler wants a boolean, not " + Show(value);
    }
    result.explanation = why;
    for (const std::string& fact : facts_) {
      if (!result.explanation.empty()) result.explanation += ", ";
      result.explanation += fact;
    }
    return result;
  }

 private:
  const Token& Peek() const { return tokens_[position_]; }
  const Token& Take() {
    const Token& token = tokens_[position_];
    if (token.kind != TokenKind::end) ++position_;
    return token;
  }
  bool TakeWord(std::string_view word) {
    if (Peek().kind == TokenKind::identifier && Is(Peek().text, word)) {
      ++position_;
      return true;
    }
    return false;
  }
  void Fact(std::string fact) {
    for (const std::string& known : facts_) {
      if (known == fact) return;
    }
    facts_.push_back(std::move(fact));
  }

  // Comparisons and `in`, left to right, below every other operator.
  Value Expression() {
    Value left = Simple();
    for (;;) {
      TokenKind kind = Peek().kind;
      if (kind == TokenKind::equal || kind == TokenKind::not_equal ||
          kind == TokenKind::less || kind == TokenKind::less_equal ||
          kind == TokenKind::greater || kind == TokenKind::greater_equal) {
        Take();
        left = Compare(kind, left, Simple());
      } else if (TakeWord("in")) {
        left = In(left);
      } else {
        return left;
      }
    }
  }

  Value Simple() {
    Value left = Term();
    for (;;) {
      if (Peek().kind == TokenKind::plus || Peek().kind == TokenKind::minus) {
        TokenKind kind = Take().kind;
        left = Arithmetic(kind == TokenKind::plus ? '+' : '-', left, Term());
      } else if (TakeWord("or")) {
        left = Logic('|', left, Term());
      } else if (TakeWord("xor")) {
        left = Logic('^', left, Term());
      } else {
        return left;
      }
    }
  }

  Value Term() {
    Value left = Factor();
    for (;;) {
      if (Peek().kind == TokenKind::times) {
        Take();
        left = Arithmetic('*', left, Factor());
      } else if (Peek().kind == TokenKind::divide) {
        Take();
        left = Arithmetic('/', left, Factor());
      } else if (TakeWord("div")) {
        left = Arithmetic('d', left, Factor());
      } else if (TakeWord("mod")) {
        left = Arithmetic('m', left, Factor());
      } else if (TakeWord("shl")) {
        left = Arithmetic('l', left, Factor());
      } else if (TakeWord("shr")) {
        left = Arithmetic('r', left, Factor());
      } else if (TakeWord("and")) {
        left = Logic('&', left, Factor());
      } else {
        return left;
      }
    }
  }

  Value Factor() {
    // Parentheses, signs and `not` nest the descent; text nested deeper
    // than any real condition is not followed down.
    if (++depth_ > kMaxDepth) {
      position_ = tokens_.size() - 1;
      return Unknown("the expression is nested too deeply");
    }
    Value value = Operand();
    --depth_;
    return value;
  }

  Value Operand() {
    const Token& token = Take();
    switch (token.kind) {
      case TokenKind::number: {
        std::optional<Value> number = ParseNumber(token.text, false);
        if (number) return *number;
        return Unknown("not a number: " + std::string(token.text));
      }
      case TokenKind::string:
        if (dialect_ == Dialect::free_pascal) {
          Fact("a quoted string is empty in Free Pascal's {$IF}");
          return String("");
        }
        return String(Unquote(token.text));
      case TokenKind::open: {
        Value inner = Expression();
        if (Peek().kind != TokenKind::close) {
          return Unknown("a \"(\" without its \")\"");
        }
        Take();
        return inner;
      }
      case TokenKind::minus:
      case TokenKind::plus: {
        bool minus = token.kind == TokenKind::minus;
        Value operand = Factor();
        if (dialect_ == Dialect::free_pascal) {
          return Unknown("Free Pascal's {$IF} has no sign before a number");
        }
        return Arithmetic(minus ? '-' : '+', Integer(0), operand);
      }
      case TokenKind::identifier:
        return Identifier(token.text);
      case TokenKind::end:
        return Unknown("the expression ends too soon");
      default:
        return Unknown("unexpected \"" + std::string(token.text) + "\"");
    }
  }

  static std::string Unquote(std::string_view quoted) {
    std::string text;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
      text += quoted[i];
      if (quoted[i] == '\'') ++i;
    }
    return text;
  }

  Value Identifier(std::string_view name) {
    if (Is(name, "not")) return Not(Factor());
    if (Is(name, "true")) return Boolean(true);
    if (Is(name, "false")) return Boolean(false);
    if (Peek().kind == TokenKind::open) {
      if (Is(name, "defined") || Is(name, "undefined")) {
        return Defined(name, Is(name, "defined"));
      }
      // declared(), sizeof(), high(), ord() and the like ask about the
      // program's declarations.
      std::string call = std::string(name) + Arguments();
      return Unknown(call + " cannot be decided from the sources");
    }
    SymbolState found = LookUpSymbol(symbols_, name);
    if (found.uncertain) {
      return Unknown(std::string(name) +
                     " was changed in a branch not decided");
    }
    const Symbol* symbol = found.symbol;
    if (symbol == nullptr) {
      return Unknown(std::string(name) +
                     " is no defined symbol (a constant of the program?)");
    }
    if (!symbol->value) {
      return Unknown(std::string(name) + " is defined without a value");
    }
    Value value = String(*symbol->value);
    if (std::optional<Value> number = ParseNumber(*symbol->value, true)) {
      value = *number;
    }
    Fact(symbol->name + " = " + *symbol->value);
    return value;
  }

  // The arguments of a call not evaluated, as written, for the message.
  std::string Arguments() {
    std::string text;
    int depth = 0;
    do {
      const Token& token = Take();
      if (token.kind == TokenKind::end) break;
      if (token.kind == TokenKind::open) ++depth;
      if (token.kind == TokenKind::close) --depth;
      text += token.text;
    } while (depth > 0);
    return text;
  }

  Value Defined(std::string_view function, bool defined) {
    Take();  // "("
    const Token& name = Take();
    if (name.kind != TokenKind::identifier || Peek().kind != TokenKind::close) {
      return Unknown(std::string(function) + "() wants one symbol name");
    }
    Take();
    SymbolState found = LookUpSymbol(symbols_, name.text);
    if (found.uncertain) {
      return Unknown(std::string(name.text) +
                     " was defined or undefined in a branch not decided");
    }
    const Symbol* symbol = found.symbol;
    bool is_defined = symbol != nullptr && !symbol->constant;
    Fact("defined(" + std::string(name.text) +
         ") = " + (is_defined ? "true" : "false"));
    return Boolean(is_defined == defined);
  }

  static Value Not(const Value& v) {
    if (v.kind == Value::Kind::boolean) return Boolean(!v.boolean);
    // The compiler takes `not` of 0 and 1 only.
    if (v.kind == Value::Kind::integer && (v.integer == 0 || v.integer == 1)) {
      return Integer(1 - v.integer);
    }
    if (v.kind == Value::Kind::unknown) return v;
    return Unknown("the compiler rejects not " + Show(v));
  }

  static Value Logic(char op, const Value& a, const Value& b) {
    bool a_bool = a.kind == Value::Kind::boolean;
    bool b_bool = b.kind == Value::Kind::boolean;
    // A decided side decides "and" when false and "or" when true.
    if (op == '&' && ((a_bool && !a.boolean) || (b_bool && !b.boolean))) {
      return Boolean(false);
    }
    if (op == '|' && ((a_bool && a.boolean) || (b_bool && b.boolean))) {
      return Boolean(true);
    }
    if (a.kind == Value::Kind::unknown) return a;
    if (b.kind == Value::Kind::unknown) return b;
    if (a_bool && b_bool) {
      if (op == '&') return Boolean(a.boolean && b.boolean);
      if (op == '|') return Boolean(a.boolean || b.boolean);
      return Boolean(a.boolean != b.boolean);
    }
    bool a_int = a_bool || a.kind == Value::Kind::integer;
    bool b_int = b_bool || b.kind == Value::Kind::integer;
    if (!a_int || !b_int) {
      return Unknown("the compiler rejects " + Show(a) + " " +
                     (op == '&' ? "and" : op == '|' ? "or" : "xor") + " " +
                     Show(b));
    }
    int64_t x = AsInteger(a);
    int64_t y = AsInteger(b);
    return Integer(op == '&' ? (x & y) : op == '|' ? (x | y) : (x ^ y));
  }

  static Value Arithmetic(char op, const Value& a, const Value& b) {
    if (a.kind == Value::Kind::unknown) return a;
    if (b.kind == Value::Kind::unknown) return b;
    if (op == '+' && a.kind == Value::Kind::string &&
        b.kind == Value::Kind::string) {
      return String(a.string + b.string);
    }
    if (!Numeric(a) || !Numeric(b)) {
      return Unknown("the compiler rejects arithmetic on " + Show(a) +
                     " and " + Show(b));
    }
    bool real = a.kind == Value::Kind::real || b.kind == Value::Kind::real;
    if (op == '/') {
      if (AsReal(b) == 0) return Unknown("a division by zero");
      return Real(AsReal(a) / AsReal(b));
    }
    if (real) {
      if (op == '+') return Real(AsReal(a) + AsReal(b));
      if (op == '-') return Real(AsReal(a) - AsReal(b));
      if (op == '*') return Real(AsReal(a) * AsReal(b));
      return Unknown("the compiler rejects div, mod, shl and shr on reals");
    }
    int64_t x = AsInteger(a);
    int64_t y = AsInteger(b);
    int64_t result = 0;
    switch (op) {
      case '+':
        if (__builtin_add_overflow(x, y, &result)) break;
        return Integer(result);
      case '-':
        if (__builtin_sub_overflow(x, y, &result)) break;
        return Integer(result);
      case '*':
        if (__builtin_mul_overflow(x, y, &result)) break;
        return Integer(result);
      case 'd':
      case 'm':
        if (y == 0) return Unknown("a division by zero");
        if (x == std::numeric_limits<int64_t>::min() && y == -1) break;
        return Integer(op == 'd' ? x / y : x % y);
      case 'l':
      case 'r':
        if (y < 0 || y > 63) return Unknown("a shift by " + std::to_string(y));
        return Integer(op == 'l' ? static_cast<int64_t>(
                                       static_cast<uint64_t>(x) << y)
                                 : x >> y);
      default:
        break;
    }
    return Unknown("an integer overflow");
  }

  static Value Compare(TokenKind kind, const Value& a, const Value& b) {
    if (a.kind == Value::Kind::unknown) return a;
    if (b.kind == Value::Kind::unknown) return b;
    int order = 0;
    if (Numeric(a) && Numeric(b)) {
      if (a.kind == Value::Kind::real || b.kind == Value::Kind::real) {
        double x = AsReal(a);
        double y = AsReal(b);
        order = x < y ? -1 : x > y ? 1 : 0;
      } else {
        int64_t x = AsInteger(a);
        int64_t y = AsInteger(b);
        order = x < y ? -1 : x > y ? 1 : 0;
      }
    } else if (a.kind == Value::Kind::string &&
               b.kind == Value::Kind::string) {
      // The compiler compares the strings of {$IF} without regard to case.
      order = Upper(a.string).compare(Upper(b.string));
    } else {
      return Unknown("the compiler rejects comparing " + Show(a) +
                     " with " + Show(b));
    }
    switch (kind) {
      case TokenKind::equal: return Boolean(order == 0);
      case TokenKind::not_equal: return Boolean(order != 0);
      case TokenKind::less: return Boolean(order < 0);
      case TokenKind::less_equal: return Boolean(order <= 0);
      case TokenKind::greater: return Boolean(order > 0);
      default: return Boolean(order >= 0);
    }
  }

  // `value in [a, b, ...]`: whether it equals one of them.
  Value In(const Value& value) {
    if (Peek().kind != TokenKind::open_bracket) {
      return Unknown("\"in\" wants a list in brackets");
    }
    Take();
    Value found = Boolean(false);
    if (Peek().kind != TokenKind::close_bracket) {
      for (;;) {
        found = Logic('|', found, Compare(TokenKind::equal, value,
                                          Expression()));
        if (Peek().kind != TokenKind::comma) break;
        Take();
      }
    }
    if (Peek().kind != TokenKind::close_bracket) {
      return Unknown("a \"[\" without its \"]\"");
    }
    Take();
    return found;
  }

  std::vector<Token> tokens_;
  size_t position_ = 0;
  const SymbolTable& symbols_;
  Dialect dialect_;
  std::vector<std::string> facts_;
  static constexpr int kMaxDepth = 256;
  int depth_ = 0;
};

}  // namespace

Evaluation EvaluateCondition(std::string_view expression,
                             const SymbolTable& symbols, Dialect dialect) {
  return Evaluator(expression, symbols, dialect).Run();
}

std::string_view TruthName(Truth truth) {
  switch (truth) {
    case Truth::true_: return "true";
    case Truth::false_: return "false";
    case Truth::unknown: break;
  }
  return "unknown";
}
