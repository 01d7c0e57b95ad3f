// The {$IF} expression: a recursive descent over its tokens with Pascal's
// precedence (not; * / div mod and shl shr; + - or xor; comparisons and
// `in`, left to right), over values that may be unknown. The symbols,
// defined() and the calls that ask about the program's declarations are
// resolved here; the operators are those of condition_value.h.
#include "config/condition.h"

#include <vector>

#include "config/ascii_text.h"
#include "config/condition_tokens.h"
#include "config/condition_value.h"

namespace {

using Value = ConditionValue;

bool Is(std::string_view text, std::string_view word) {
  return SameWithoutCase(text, word);
}

// Callers must pass one of the six comparison kinds, as any other would come out as greater_equal.
// Expression() tests the kind first.
Comparison ComparisonOf(TokenKind kind) {
  switch (kind) {
    case TokenKind::equal: return Comparison::equal;
    case TokenKind::not_equal: return Comparison::not_equal;
    case TokenKind::less: return Comparison::less;
    case TokenKind::less_equal: return Comparison::less_equal;
    case TokenKind::greater: return Comparison::greater;
    default: return Comparison::greater_equal;
  }
}

// Each precedence level is one method: Expression() calls Simple(), which calls Term(), then
// Factor(), then Operand(), and a parenthesis leads back to Expression(). All of them read on from
// the shared `position_`. Failures travel as unknown values rather than exceptions, so an operator
// can still reach a result when its other side decides it. An object serves for one Run(), since
// position and facts are not reset.
class Evaluator {
 public:
  Evaluator(std::string_view text, const SymbolTable& symbols,
            Dialect dialect)
      : tokens_(ScanCondition(text)), symbols_(symbols), dialect_(dialect) {}

  Evaluation Run() {
    Value value = Expression();
    // A leftover token overrides even a decided value: "1 = 1)" computes true but ends as unknown.
    if (Peek().kind != TokenKind::end) {
      value = UnknownValue("the expression does not end at \"" +
                      std::string(Peek().text) + "\"");
    }
    Evaluation result;
    std::string why;
    if (value.kind == ConditionValue::Kind::boolean) {
      result.truth = value.boolean ? Truth::true_ : Truth::false_;
    } else if (value.kind == ConditionValue::Kind::integer &&
               (value.integer == 0 || value.integer == 1)) {
      // An integer counts as a truth only when it is 0 or 1. "2" falls through to the message
      // below, and the truth keeps its default, unknown.
      result.truth = value.integer == 1 ? Truth::true_ : Truth::false_;
    } else if (value.kind == ConditionValue::Kind::unknown) {
      why = value.string;
    } else {
      why = "the compiler wants a boolean, not " + ShowValue(value);
    }
    // The reason for an unknown result goes first and the facts follow in the order they were
    // first asked about.
    result.explanation = why;
    for (const std::string& fact : facts_) {
      if (!result.explanation.empty()) result.explanation += ", ";
      result.explanation += fact;
    }
    return result;
  }

 private:
  const Token& Peek() const { return tokens_[position_]; }
  // The end token is never stepped over, so Peek() and Take() stay within `tokens_` however often
  // they are called at the end. The reference stays valid because the vector does not change after
  // construction.
  const Token& Take() {
    const Token& token = tokens_[position_];
    if (token.kind != TokenKind::end) ++position_;
    return token;
  }
  // Word operators arrive from the scanner as plain identifiers. Nothing is consumed unless the
  // word matches, so callers can try one word after another.
  bool TakeWord(std::string_view word) {
    if (Peek().kind == TokenKind::identifier && Is(Peek().text, word)) {
      ++position_;
      return true;
    }
    return false;
  }
  void Fact(std::string fact) {
    // A symbol asked about twice is reported once, at its first place.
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
        // The loop makes comparisons group from the left: "1 = 2 = false" first gives false, then
        // compares false with false and yields true.
        left = CompareValues(ComparisonOf(kind), left, Simple());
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
        left = ArithmeticValue(kind == TokenKind::plus ? '+' : '-', left, Term());
      } else if (TakeWord("or")) {
        // The right side is parsed even when the left already decides, because `position_` has to
        // move past it. For "true or UNDEFX" LogicValue() then drops the unknown side.
        left = LogicValue('|', left, Term());
      } else if (TakeWord("xor")) {
        left = LogicValue('^', left, Term());
      } else {
        return left;
      }
    }
  }

  // `and` binds here as tightly as `*`, so "1 < 2 and 3 < 4" reads as (1 < (2 and 3)) < 4: 2 and 3
  // is 2, 1 < 2 is true, and true counts as 1, which is less than 4. The letters d, m, l and r
  // passed on stand for div, mod, shl and shr.
  Value Term() {
    Value left = Factor();
    for (;;) {
      if (Peek().kind == TokenKind::times) {
        Take();
        left = ArithmeticValue('*', left, Factor());
      } else if (Peek().kind == TokenKind::divide) {
        Take();
        left = ArithmeticValue('/', left, Factor());
      } else if (TakeWord("div")) {
        left = ArithmeticValue('d', left, Factor());
      } else if (TakeWord("mod")) {
        left = ArithmeticValue('m', left, Factor());
      } else if (TakeWord("shl")) {
        left = ArithmeticValue('l', left, Factor());
      } else if (TakeWord("shr")) {
        left = ArithmeticValue('r', left, Factor());
      } else if (TakeWord("and")) {
        left = LogicValue('&', left, Factor());
      } else {
        return left;
      }
    }
  }

  Value Factor() {
    // Parentheses, signs and `not` nest the descent; text nested deeper
    // than any real condition is not followed down.
    if (++depth_ > kMaxDepth) {
      // Jumping to the end token leaves the callers nothing to consume, so their loops stop and
      // the descent unwinds. The 257th open level is the first one refused.
      position_ = tokens_.size() - 1;
      return UnknownValue("the expression is nested too deeply");
    }
    Value value = Operand();
    --depth_;
    return value;
  }

  Value Operand() {
    const Token& token = Take();
    switch (token.kind) {
      case TokenKind::number: {
        // No sign is accepted here, since the scanner delivers it as a token of its own.
        std::optional<Value> number = ParseNumberValue(token.text, false);
        if (number) return *number;
        return UnknownValue("not a number: " + std::string(token.text));
      }
      case TokenKind::string:
        if (dialect_ == Dialect::free_pascal) {
          // The text is dropped, so 'a' = 'b' is true in this dialect. The fact tells the reader
          // why.
          Fact("a quoted string is empty in Free Pascal's {$IF}");
          return StringValue("");
        }
        return StringValue(Unquote(token.text));
      case TokenKind::open: {
        Value inner = Expression();
        if (Peek().kind != TokenKind::close) {
          return UnknownValue("a \"(\" without its \")\"");
        }
        Take();
        return inner;
      }
      case TokenKind::minus:
      case TokenKind::plus: {
        bool minus = token.kind == TokenKind::minus;
        // The operand is read before the dialect is checked, so that the rest of the expression is
        // parsed from the right place even when the sign is refused.
        Value operand = Factor();
        if (dialect_ == Dialect::free_pascal) {
          return UnknownValue("Free Pascal's {$IF} has no sign before a number");
        }
        // A sign becomes 0 plus or minus the operand, which gives it the overflow and type checks
        // of ordinary arithmetic.
        return ArithmeticValue(minus ? '-' : '+', IntegerValue(0), operand);
      }
      case TokenKind::identifier:
        return Identifier(token.text);
      case TokenKind::end:
        return UnknownValue("the expression ends too soon");
      default:
        return UnknownValue("unexpected \"" + std::string(token.text) + "\"");
    }
  }

  // Expects a token with both quotes, as the scanner guarantees for kind `string`. The loop starts
  // after the opening quote and stops before the closing one. Of a doubled quote it keeps the
  // first and skips the second: 'it''s' gives it's.
  static std::string Unquote(std::string_view quoted) {
    std::string text;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
      text += quoted[i];
      if (quoted[i] == '\'') ++i;
    }
    return text;
  }

  Value Identifier(std::string_view name) {
    // `not` must be tested before the call check below, or "not (1 = 1)" would be taken for a call
    // of a function named not.
    if (Is(name, "not")) return NotValue(Factor());
    if (Is(name, "true")) return BooleanValue(true);
    if (Is(name, "false")) return BooleanValue(false);
    if (Peek().kind == TokenKind::open) {
      if (Is(name, "defined") || Is(name, "undefined")) {
        return Defined(name, Is(name, "defined"));
      }
      // declared(), sizeof(), high(), ord() and the like ask about the
      // program's declarations.
      std::string call = std::string(name) + Arguments();
      return UnknownValue(call + " cannot be decided from the sources");
    }
    SymbolState found = LookUpSymbol(symbols_, name);
    // This comes before the test for a missing symbol, because a name marked uncertain may never
    // have been defined.
    if (found.uncertain) {
      return UnknownValue(std::string(name) +
                     " was changed in a branch not decided");
    }
    const Symbol* symbol = found.symbol;
    if (symbol == nullptr) {
      return UnknownValue(std::string(name) +
                     " is no defined symbol (a constant of the program?)");
    }
    if (!symbol->value) {
      return UnknownValue(std::string(name) + " is defined without a value");
    }
    // A value is a number only if its whole text reads as one, sign included: "-5" becomes an
    // integer, while "1+2" stays a string, and comparing that with 3 is then unknown.
    Value value = StringValue(*symbol->value);
    if (std::optional<Value> number = ParseNumberValue(*symbol->value, true)) {
      value = *number;
    }
    Fact(symbol->name + " = " + *symbol->value);
    return value;
  }

  // The arguments of a call not evaluated, as written, for the message.
  std::string Arguments() {
    std::string text;
    int depth = 0;
    // The first token is the "(" that the caller saw, which raises `depth` to 1, and the loop ends
    // once its partner brings it back to 0. A missing ")" stops it at the end token.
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
      return UnknownValue(std::string(function) + "() wants one symbol name");
    }
    Take();
    SymbolState found = LookUpSymbol(symbols_, name.text);
    if (found.uncertain) {
      return UnknownValue(std::string(name.text) +
                     " was defined or undefined in a branch not decided");
    }
    const Symbol* symbol = found.symbol;
    // A constant has a value to compare with but does not count as defined, so CompilerVersion
    // works in a comparison while defined(CompilerVersion) is false.
    bool is_defined = symbol != nullptr && !symbol->constant;
    Fact("defined(" + std::string(name.text) +
         ") = " + (is_defined ? "true" : "false"));
    // Serves both functions: undefined() passes false, which turns the answer around.
    return BooleanValue(is_defined == defined);
  }

  // `value in [a, b, ...]`: whether it equals one of them.
  Value In(const Value& value) {
    if (Peek().kind != TokenKind::open_bracket) {
      return UnknownValue("\"in\" wants a list in brackets");
    }
    Take();
    // Starting from false makes an empty list false.
    Value found = BooleanValue(false);
    if (Peek().kind != TokenKind::close_bracket) {
      for (;;) {
        // An undecided element does not spoil a match elsewhere: with X unknown, "1 in [X, 1]" is
        // true, whereas "5 in [X, 1]" stays unknown.
        found = LogicValue('|', found, CompareValues(Comparison::equal, value,
                                          Expression()));
        if (Peek().kind != TokenKind::comma) break;
        Take();
      }
    }
    if (Peek().kind != TokenKind::close_bracket) {
      return UnknownValue("a \"[\" without its \"]\"");
    }
    Take();
    return found;
  }

  // Views into the caller's text, closed by an end token that `position_` never passes.
  std::vector<Token> tokens_;
  size_t position_ = 0;
  // Held by reference, so the table must outlive the evaluator.
  const SymbolTable& symbols_;
  Dialect dialect_;
  std::vector<std::string> facts_;
  static constexpr int kMaxDepth = 256;
  // How many calls of Factor() are open now.
  int depth_ = 0;
};

}  // namespace

Evaluation EvaluateCondition(std::string_view expression,
                             const SymbolTable& symbols, Dialect dialect) {
  // The result owns its strings, so neither the expression nor the table is needed after the call.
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

