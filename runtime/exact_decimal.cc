// The exact decimal value of a double, as digits: the mantissa times a
// power of two, multiplied out in base 10^9; then rounded half up at the
// last place kept.
#include "runtime/exact_decimal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Reals take at most this many decimals, which is enough for the full
// exact value of every double; without a precision, this many.
constexpr size_t kMaxRealDecimals = 1100;
constexpr size_t kDefaultDecimals = 10;

// The digits of an unsigned integer in base 10^9, least significant first.
struct BigDecimal {
  static constexpr uint32_t kBase = 1000000000;
  static constexpr int kMaxLimbs = 96;  // 5^1074 * 2^53 has 767 digits
  uint32_t limb[kMaxLimbs] = {};
  int count = 0;
};

void SetBig(BigDecimal& big, uint64_t value) {
  big.count = 0;
  while (value > 0) {
    big.limb[big.count++] = static_cast<uint32_t>(value % BigDecimal::kBase);
    value /= BigDecimal::kBase;
  }
}

void MultiplyBig(BigDecimal& big, uint32_t factor) {
  uint64_t carry = 0;
  for (int i = 0; i < big.count; ++i) {
    uint64_t product = uint64_t{big.limb[i]} * factor + carry;
    big.limb[i] = static_cast<uint32_t>(product % BigDecimal::kBase);
    carry = product / BigDecimal::kBase;
  }
  while (carry > 0) {
    big.limb[big.count++] = static_cast<uint32_t>(carry % BigDecimal::kBase);
    carry /= BigDecimal::kBase;
  }
}

// A finite real as decimal digits: |value| = digits * 10^-fraction. One
// spare '0' stays in front of the digits for a carry when rounding, and the
// digits are padded on the left so that at least one is an integer digit.
struct ExactDecimal {
  static constexpr size_t kRoom = 1200;
  char buffer[kRoom];
  size_t start = 1;   // first digit (buffer[start - 1] is the spare '0')
  size_t end = 1;     // one past the last digit
  size_t fraction = 0;
  bool negative = false;
};

void MakeExact(double value, ExactDecimal& exact) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  exact.negative = (bits >> 63) != 0;
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  if (exponent == 0) {
    exponent = -1074;
  } else {
    mantissa |= uint64_t{1} << 52;
    exponent -= 1075;
  }
  while (mantissa != 0 && (mantissa & 1) == 0 && exponent < 0) {
    mantissa >>= 1;
    ++exponent;
  }
  BigDecimal big;
  SetBig(big, mantissa);
  size_t fraction = 0;
  if (mantissa != 0 && exponent > 0) {
    int left = exponent;
    for (; left >= 30; left -= 30) MultiplyBig(big, uint32_t{1} << 30);
    MultiplyBig(big, uint32_t{1} << left);
  } else if (mantissa != 0 && exponent < 0) {
    // m * 2^-k = m * 5^k / 10^k
    fraction = static_cast<size_t>(-exponent);
    size_t left = fraction;
    for (; left >= 13; left -= 13) MultiplyBig(big, 1220703125);  // 5^13
    uint32_t rest = 1;
    for (; left > 0; --left) rest *= 5;
    MultiplyBig(big, rest);
  }
  // Digits, most significant first, into a scratch run.
  char digits[BigDecimal::kMaxLimbs * 9];
  size_t count = 0;
  for (int i = big.count - 1; i >= 0; --i) {
    uint32_t limb = big.limb[i];
    char group[9];
    for (int k = 8; k >= 0; --k) {
      group[k] = static_cast<char>('0' + limb % 10);
      limb /= 10;
    }
    int from = 0;
    if (i == big.count - 1) {
      while (from < 8 && group[from] == '0') ++from;
    }
    for (int k = from; k < 9; ++k) digits[count++] = group[k];
  }
  // Pad with leading zeros so that one integer digit exists, keep the spare.
  size_t wanted = std::max(count, fraction + 1);
  exact.fraction = fraction;
  exact.buffer[0] = '0';
  exact.start = 1;
  std::memset(exact.buffer + 1, '0', wanted - count);
  std::memcpy(exact.buffer + 1 + (wanted - count), digits, count);
  exact.end = 1 + wanted;
}

// Adds one unit in the last place kept (buffer[end - 1]); the spare digit
// in front takes a carry out of the first digit.
void RoundUp(ExactDecimal& exact) {
  size_t i = exact.end;
  while (i > 0) {
    --i;
    if (exact.buffer[i] == '9') {
      exact.buffer[i] = '0';
    } else {
      ++exact.buffer[i];
      break;
    }
  }
  if (i < exact.start) exact.start = i;
}

bool AllZero(const ExactDecimal& exact) {
  for (size_t i = exact.start; i < exact.end; ++i) {
    if (exact.buffer[i] != '0') return false;
  }
  return true;
}

// Decimal exponent of the first significant digit; 0 for zero.
int DecimalExponent(const ExactDecimal& exact) {
  size_t first = exact.start;
  while (first < exact.end && exact.buffer[first] == '0') ++first;
  if (first == exact.end) return 0;
  size_t integer_end = exact.end - exact.fraction;
  return static_cast<int>(integer_end) - static_cast<int>(first) - 1;
}

void PutZeros(NumberText& text, size_t count) {
  std::memset(text.bytes + text.length, '0', count);
  text.length += count;
}

void RenderFixed(ExactDecimal& exact, const Precision& ph, NumberText& text) {
  size_t decimals = ph.has_precision
                        ? std::min(ph.precision, kMaxRealDecimals)
                        : kDefaultDecimals;
  if (decimals < exact.fraction) {
    // Round half up: the first dropped digit decides.
    size_t keep_end = exact.end - (exact.fraction - decimals);
    bool up = exact.buffer[keep_end] >= '5';
    exact.end = keep_end;
    exact.fraction = decimals;
    if (up) RoundUp(exact);
  }
  if (!ph.has_precision) {
    while (exact.fraction > 0 && exact.buffer[exact.end - 1] == '0') {
      --exact.end;
      --exact.fraction;
    }
  }
  // Integer part with at least one digit.
  while (exact.end - exact.start > exact.fraction + 1 &&
         exact.buffer[exact.start] == '0') {
    ++exact.start;
  }
  if (exact.negative && !AllZero(exact)) Put(text, '-');
  size_t integer_end = exact.end - exact.fraction;
  for (size_t i = exact.start; i < integer_end; ++i) {
    Put(text, exact.buffer[i]);
  }
  size_t shown = ph.has_precision ? decimals : exact.fraction;
  if (shown > 0) {
    Put(text, '.');
    for (size_t i = integer_end; i < exact.end; ++i) Put(text, exact.buffer[i]);
    PutZeros(text, shown - exact.fraction);
  }
}

void RenderScientific(ExactDecimal& exact, const Precision& ph,
                      NumberText& text) {
  size_t decimals = ph.has_precision
                        ? std::min(ph.precision, kMaxRealDecimals)
                        : kDefaultDecimals;
  int exponent = DecimalExponent(exact);
  // Significant digits from the first non-zero one (or a single 0).
  size_t first = exact.start;
  while (first + 1 < exact.end && exact.buffer[first] == '0') ++first;
  exact.start = first;
  size_t significant = exact.end - first;
  if (significant > decimals + 1) {
    size_t keep_end = first + decimals + 1;
    bool up = exact.buffer[keep_end] >= '5';
    exact.end = keep_end;
    if (up) {
      RoundUp(exact);
      if (exact.start < first) {  // 9.99 became 10.0
        ++exponent;
        --exact.end;
      }
    }
  }
  size_t kept_decimals = exact.end - exact.start - 1;
  if (!ph.has_precision) {
    while (kept_decimals > 0 && exact.buffer[exact.end - 1] == '0') {
      --exact.end;
      --kept_decimals;
    }
  }
  if (exact.negative && !AllZero(exact)) Put(text, '-');
  Put(text, exact.buffer[exact.start]);
  size_t shown = ph.has_precision ? decimals : kept_decimals;
  if (shown > 0) {
    Put(text, '.');
    for (size_t i = exact.start + 1; i < exact.end; ++i) {
      Put(text, exact.buffer[i]);
    }
    PutZeros(text, shown - kept_decimals);
  }
  Put(text, 'E');
  Put(text, exponent < 0 ? '-' : '+');
  int magnitude = exponent < 0 ? -exponent : exponent;
  if (AllZero(exact)) magnitude = 0;
  char digits[8];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (count < 2) digits[count++] = '0';
  while (count > 0) Put(text, digits[--count]);
}

}  // namespace

void RenderReal(double value, char form, const Precision& ph,
                NumberText& text) {
  if (std::isnan(value)) {
    std::memcpy(text.bytes, "NAN", 3);
    text.length = 3;
    return;
  }
  if (std::isinf(value)) {
    std::string_view shown = value < 0 ? "-INF" : "INF";
    std::memcpy(text.bytes, shown.data(), shown.size());
    text.length = shown.size();
    return;
  }
  ExactDecimal exact;
  MakeExact(value, exact);
  if (form == 'g') {
    int exponent = DecimalExponent(exact);
    form = exponent >= -9 && exponent <= 9 ? 'f' : 'e';
  }
  if (form == 'e') {
    RenderScientific(exact, ph, text);
  } else {
    RenderFixed(exact, ph, text);
  }
}
