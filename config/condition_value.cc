// The operators of {$IF} on values that may be unknown.
#include "config/condition_value.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "config/ascii_text.h"

namespace {

using Kind = ConditionValue::Kind;

// Tells whether AsInteger() or AsReal() may be used. AsInteger() itself must not be given a real,
// as it would read the wrong field.
bool Numeric(const ConditionValue& v) {
  return v.kind == Kind::boolean || v.kind == Kind::integer ||
         v.kind == Kind::real;
}

// Booleans count as 0 and 1 in arithmetic and comparisons (TRUE = 1).
int64_t AsInteger(const ConditionValue& v) {
  return v.kind == Kind::boolean ? (v.boolean ? 1 : 0) : v.integer;
}

// Integers beyond 2^53 can lose their low bits here: 9007199254740993 becomes 9007199254740992.
double AsReal(const ConditionValue& v) {
  return v.kind == Kind::real ? v.real : static_cast<double>(AsInteger(v));
}

ConditionValue Made(Kind kind) {
  ConditionValue v;
  v.kind = kind;
  return v;
}

}  // namespace

// The reason is kept in `string`, the field that a string value uses for its text, so `kind` must
// be looked at before `string` is read.
ConditionValue UnknownValue(std::string why) {
  ConditionValue v = Made(Kind::unknown);
  v.string = std::move(why);
  return v;
}

ConditionValue BooleanValue(bool b) {
  ConditionValue v = Made(Kind::boolean);
  v.boolean = b;
  return v;
}

ConditionValue IntegerValue(int64_t i) {
  ConditionValue v = Made(Kind::integer);
  v.integer = i;
  return v;
}

ConditionValue RealValue(double r) {
  ConditionValue v = Made(Kind::real);
  v.real = r;
  return v;
}

ConditionValue StringValue(std::string s) {
  ConditionValue v = Made(Kind::string);
  v.string = std::move(s);
  return v;
}

// Tries an integer first, then a decimal real, and gives nothing unless the whole text is used up.
// `sign` is set for a symbol's value, where "-5" is one text, and not for a token.
std::optional<ConditionValue> ParseNumberValue(std::string_view text,
                                               bool sign) {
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
  // The magnitude is read unsigned and without its sign, so that the lowest int64, whose magnitude
  // is one above the highest, can still be read.
  uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(
      digits.data(), digits.data() + digits.size(), magnitude, base);
  if (error == std::errc() && end == digits.data() + digits.size()) {
    // `negative` adds 1 to the limit: 9223372036854775808 is accepted only behind a minus.
    if (magnitude > static_cast<uint64_t>(
                        std::numeric_limits<int64_t>::max()) + negative) {
      return std::nullopt;
    }
    // Subtracting in unsigned arithmetic wraps around instead of overflowing, so the lowest int64
    // needs no special case.
    return IntegerValue(negative ? static_cast<int64_t>(0 - magnitude)
                                 : static_cast<int64_t>(magnitude));
  }
  // Reached by reals and by integers too long for 64 bits, so 99999999999999999999 becomes a real.
  // Requiring a digit first keeps out what strtod would also take, such as "inf", "nan" or a
  // leading blank.
  if (base != 10 || digits[0] < '0' || digits[0] > '9') return std::nullopt;
  // strtod needs the text to end; a real of the source is short.
  std::string copy(digits);
  char* stop = nullptr;
  double real = std::strtod(copy.c_str(), &stop);
  // A partial read is refused: "1.5.2" stops at its second dot.
  if (stop != copy.c_str() + copy.size()) return std::nullopt;
  return RealValue(negative ? -real : real);
}

std::string ShowValue(const ConditionValue& v) {
  switch (v.kind) {
    case Kind::boolean: return v.boolean ? "true" : "false";
    case Kind::integer: return std::to_string(v.integer);
    case Kind::real: {
      char buffer[32];
      // Gives the shortest digits that read back as the same double, so 1.5 shows as 1.5.
      auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer,
                                        v.real);
      return error == std::errc() ? std::string(buffer, end) : "?";
    }
    case Kind::string: return "'" + v.string + "'";
    case Kind::unknown: break;
  }
  return "unknown";
}

ConditionValue NotValue(const ConditionValue& v) {
  if (v.kind == Kind::boolean) return BooleanValue(!v.boolean);
  // The compiler takes `not` of 0 and 1 only.
  if (v.kind == Kind::integer && (v.integer == 0 || v.integer == 1)) {
    // The result stays an integer, so "not 1 = 0" compares 0 with 0 and is true.
    return IntegerValue(1 - v.integer);
  }
  // Passed on as it is, so that the first reason reaches the reader instead of a message about the
  // operator.
  if (v.kind == Kind::unknown) return v;
  return UnknownValue("the compiler rejects not " + ShowValue(v));
}

// The order of the tests carries the three-valued logic: a deciding boolean first, then unknowns,
// then types. With the unknowns first, "false and UNDEFX" would be unknown. Only a boolean decides
// in this way; an integer 0 does not.
ConditionValue LogicValue(char op, const ConditionValue& a,
                          const ConditionValue& b) {
  bool a_bool = a.kind == Kind::boolean;
  bool b_bool = b.kind == Kind::boolean;
  // A decided side decides "and" when false and "or" when true.
  if (op == '&' && ((a_bool && !a.boolean) || (b_bool && !b.boolean))) {
    return BooleanValue(false);
  }
  if (op == '|' && ((a_bool && a.boolean) || (b_bool && b.boolean))) {
    return BooleanValue(true);
  }
  // When both sides are unknown, the left one's reason is kept.
  if (a.kind == Kind::unknown) return a;
  if (b.kind == Kind::unknown) return b;
  if (a_bool && b_bool) {
    if (op == '&') return BooleanValue(a.boolean && b.boolean);
    if (op == '|') return BooleanValue(a.boolean || b.boolean);
    return BooleanValue(a.boolean != b.boolean);
  }
  // One integer is enough to make the operation bitwise, with a boolean counted as 0 or 1: "6 xor
  // 3" is 110 xor 011 = 101, which is 5, and "true and 3" is the integer 1.
  bool a_int = a_bool || a.kind == Kind::integer;
  bool b_int = b_bool || b.kind == Kind::integer;
  if (!a_int || !b_int) {
    return UnknownValue("the compiler rejects " + ShowValue(a) + " " +
                        (op == '&' ? "and" : op == '|' ? "or" : "xor") +
                        " " + ShowValue(b));
  }
  int64_t x = AsInteger(a);
  int64_t y = AsInteger(b);
  return IntegerValue(op == '&' ? (x & y) : op == '|' ? (x | y) : (x ^ y));
}

ConditionValue ArithmeticValue(char op, const ConditionValue& a,
                               const ConditionValue& b) {
  if (a.kind == Kind::unknown) return a;
  if (b.kind == Kind::unknown) return b;
  if (op == '+' && a.kind == Kind::string && b.kind == Kind::string) {
    return StringValue(a.string + b.string);
  }
  if (!Numeric(a) || !Numeric(b)) {
    return UnknownValue("the compiler rejects arithmetic on " + ShowValue(a) +
                        " and " + ShowValue(b));
  }
  // Handled before the integer case because "/" gives a real even for two integers: 3 / 2 is 1.5.
  if (op == '/') {
    if (AsReal(b) == 0) return UnknownValue("a division by zero");
    return RealValue(AsReal(a) / AsReal(b));
  }
  // One real operand makes the whole operation real.
  if (a.kind == Kind::real || b.kind == Kind::real) {
    if (op == '+') return RealValue(AsReal(a) + AsReal(b));
    if (op == '-') return RealValue(AsReal(a) - AsReal(b));
    if (op == '*') return RealValue(AsReal(a) * AsReal(b));
    return UnknownValue("the compiler rejects div, mod, shl and shr on reals");
  }
  int64_t x = AsInteger(a);
  int64_t y = AsInteger(b);
  int64_t result = 0;
  // A `break` in this switch means that the result does not fit, and it leads to the overflow
  // message at the end. The builtins return true in that case, as for 9223372036854775807 + 1.
  switch (op) {
    case '+':
      if (__builtin_add_overflow(x, y, &result)) break;
      return IntegerValue(result);
    case '-':
      if (__builtin_sub_overflow(x, y, &result)) break;
      return IntegerValue(result);
    case '*':
      if (__builtin_mul_overflow(x, y, &result)) break;
      return IntegerValue(result);
    case 'd':
    case 'm':
      if (y == 0) return UnknownValue("a division by zero");
      // The quotient would be 2^63, one more than int64 holds, and C++ leaves both / and %
      // undefined for this pair.
      if (x == std::numeric_limits<int64_t>::min() && y == -1) break;
      // Division truncates toward zero and the remainder takes the sign of the dividend: -7 gives
      // -3 and -1 for a divisor of 2.
      return IntegerValue(op == 'd' ? x / y : x % y);
    case 'l':
    case 'r':
      // C++ does not define a shift of a 64-bit value by a negative count or by 64 and more.
      if (y < 0 || y > 63) {
        return UnknownValue("a shift by " + std::to_string(y));
      }
      return IntegerValue(
          op == 'l' ? static_cast<int64_t>(static_cast<uint64_t>(x) << y)
                    : x >> y);
    default:
      break;
  }
  return UnknownValue("an integer overflow");
}

// Reduces each pair to an `order` below, at or above 0, from which all six comparisons are read
// off. Either side being unknown makes the result unknown, as no single side can decide a
// comparison.
ConditionValue CompareValues(Comparison comparison, const ConditionValue& a,
                             const ConditionValue& b) {
  if (a.kind == Kind::unknown) return a;
  if (b.kind == Kind::unknown) return b;
  int order = 0;
  if (Numeric(a) && Numeric(b)) {
    if (a.kind == Kind::real || b.kind == Kind::real) {
      // A single real makes both sides real, so "1 = 1.0" is true. Two integers are compared as
      // integers below, which keeps large ones exact.
      double x = AsReal(a);
      double y = AsReal(b);
      order = x < y ? -1 : x > y ? 1 : 0;
    } else {
      int64_t x = AsInteger(a);
      int64_t y = AsInteger(b);
      order = x < y ? -1 : x > y ? 1 : 0;
    }
  } else if (a.kind == Kind::string && b.kind == Kind::string) {
    // The compiler compares the strings of {$IF} without regard to case.
    order = AsciiUpper(a.string).compare(AsciiUpper(b.string));
  } else {
    // A string never equals or orders against a number, so the answer is unknown rather than
    // false.
    return UnknownValue("the compiler rejects comparing " + ShowValue(a) +
                        " with " + ShowValue(b));
  }
  switch (comparison) {
    case Comparison::equal: return BooleanValue(order == 0);
    case Comparison::not_equal: return BooleanValue(order != 0);
    case Comparison::less: return BooleanValue(order < 0);
    case Comparison::less_equal: return BooleanValue(order <= 0);
    case Comparison::greater: return BooleanValue(order > 0);
    case Comparison::greater_equal: break;
  }
  // greater_equal is answered here, outside the switch, so that each path returns a value.
  return BooleanValue(order >= 0);
}
