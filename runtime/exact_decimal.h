// Reals rendered from their exact decimal value: a double is a binary
// fraction with a finite decimal expansion, and every digit shown (up to
// 1,100 decimals, enough for all of them) is of that value, the last place
// kept rounded half up. The Formatter's renderer of reals.
#pragma once

#include <cstddef>

// The text of one rendered number.
struct NumberText {
  static constexpr size_t kRoom = 1600;
  char bytes[kRoom];
  size_t length = 0;
};

inline void Put(NumberText& text, char c) { text.bytes[text.length++] = c; }

// How many decimals: exactly `precision` (at most 1,100) when it is given,
// else up to 10 with trailing zeros dropped.
struct Precision {
  bool has_precision = false;
  size_t precision = 0;
};

// `value` in the form 'f' (fixed), 'e' (scientific: one digit, the
// decimals, "E", a sign and at least two digits) or 'g' (fixed for a
// decimal exponent from -9 to 9, else scientific); NAN, INF and -INF as
// such, and no minus sign on a value that rounds to zero.
void RenderReal(double value, char form, const Precision& precision,
                NumberText& text);
