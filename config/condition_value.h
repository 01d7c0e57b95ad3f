// The values of a {$IF} expression and what its operators do with them,
// as the compiler does: booleans count as 0 and 1, integers and reals mix,
// "/" gives a real, and, or and xor of integers are bitwise, strings
// compare without regard to case. A value may be unknown (with why): it
// stays unknown through every operator, except that a false side decides
// "and" and a true side decides "or". What the compiler rejects (a string
// compared with a number, `not` of anything but 0 and 1, a division by
// zero) is unknown too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ConditionValue {
  enum class Kind : uint8_t { unknown, boolean, integer, real, string };
  Kind kind = Kind::unknown;
  bool boolean = false;
  int64_t integer = 0;
  double real = 0;
  std::string string;  // the text of a string; for unknown, why
};

ConditionValue UnknownValue(std::string why);
ConditionValue BooleanValue(bool b);
ConditionValue IntegerValue(int64_t i);
ConditionValue RealValue(double r);
ConditionValue StringValue(std::string s);

// A number as Pascal writes it: decimal, $hex, &octal, %binary, or a real
// with a fraction or an exponent; with `sign`, a leading + or - too (a
// symbol's value may have one). nullopt when the text is no number.
std::optional<ConditionValue> ParseNumberValue(std::string_view text,
                                               bool sign);

// The value as a reader would write it: true, 3, 2.5, 'text', unknown.
std::string ShowValue(const ConditionValue& v);

ConditionValue NotValue(const ConditionValue& v);
// `op` is '&' (and), '|' (or) or '^' (xor).
ConditionValue LogicValue(char op, const ConditionValue& a,
                          const ConditionValue& b);
// `op` is '+', '-', '*', '/', 'd' (div), 'm' (mod), 'l' (shl), 'r' (shr).
ConditionValue ArithmeticValue(char op, const ConditionValue& a,
                               const ConditionValue& b);

enum class Comparison : uint8_t {
  equal, not_equal, less, less_equal, greater, greater_equal
};
ConditionValue CompareValues(Comparison comparison, const ConditionValue& a,
                             const ConditionValue& b);
