// The % Formatter: parses Placeholders, renders typed arguments (reals from
// their exact decimal value) and hands the text on piece by piece, either to
// WriteString or into a new string in the working area.
#include "runtime/formatter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "runtime/console.h"
#include "runtime/errors.h"
#include "runtime/memory.h"
#include "runtime/text.h"

namespace {

// Work areas: the literal text before the first Placeholder of a written
// message, and every other piece.
constexpr size_t kFirstArea = 1000;
constexpr size_t kPieceArea = 10000;
// Widths and precisions stop growing here; reals take at most this many
// decimals, which is enough for the full exact value of every double.
constexpr size_t kNumberCap = 65535;
constexpr size_t kMaxRealDecimals = 1100;
// Decimals of "f" and "e" when the Placeholder gives no precision.
constexpr size_t kDefaultDecimals = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the bytes of a piece go. A piece is staged in its area and handed
// on when it is complete; a piece that does not fit is handed on in chunks
// of the area's size, so the area is never overrun.
struct Piece {
  enum Mode { kWrite, kCopy, kCount };
  Mode mode = kCount;
  char* area = nullptr;
  size_t capacity = 0;
  size_t length = 0;
  char* result = nullptr;  // kCopy: the string being built
  size_t total = 0;        // bytes handed on (or counted) so far
};

void HandOn(Piece& piece) {
  if (piece.mode == Piece::kWrite) {
    WriteString(std::string_view(piece.area, piece.length));
  } else if (piece.mode == Piece::kCopy && piece.length > 0) {
    std::memcpy(piece.result + piece.total, piece.area, piece.length);
  }
  piece.total += piece.length;
  piece.length = 0;
}

void Append(Piece& piece, const char* bytes, size_t count) {
  if (piece.mode == Piece::kCount) {
    piece.total += count;
    return;
  }
  while (count > 0) {
    if (piece.length == piece.capacity) HandOn(piece);
    size_t take = std::min(count, piece.capacity - piece.length);
    std::memcpy(piece.area + piece.length, bytes, take);
    piece.length += take;
    bytes += take;
    count -= take;
  }
}

void AppendFill(Piece& piece, size_t count) {
  static constexpr char kBlanks[] =
      "                                                                ";
  constexpr size_t kRun = sizeof(kBlanks) - 1;
  while (count > 0) {
    size_t take = std::min(count, kRun);
    Append(piece, kBlanks, take);
    count -= take;
  }
}

// Ends a piece: a written piece is one WriteString (an empty one too, so the
// console polls between pieces as usual).
void EndPiece(Piece& piece) {
  if (piece.mode != Piece::kCount) HandOn(piece);
}

// Copies literal text from `pos` up to the end or a single "%", turning
// "%%" into "%". Gives the position reached.
size_t CopyLiteral(std::string_view format, size_t pos, Piece& piece) {
  while (pos < format.size()) {
    size_t run = pos;
    while (run < format.size() && format[run] != '%') ++run;
    Append(piece, format.data() + pos, run - pos);
    pos = run;
    if (pos + 1 < format.size() && format[pos + 1] == '%') {
      Append(piece, "%", 1);
      pos += 2;
    } else {
      break;
    }
  }
  return pos;
}

struct Placeholder {
  bool left = false;
  bool has_width = false;
  size_t width = 0;
  bool has_precision = false;
  size_t precision = 0;
  char conversion = 0;  // the letter that applies (default when none given)
};

char DefaultConversion(FormatArg::Kind kind) {
  switch (kind) {
    case FormatArg::kString: return 's';
    case FormatArg::kInteger: return 'd';
    case FormatArg::kReal: return 'f';
    case FormatArg::kChar: return 'c';
  }
  return 's';
}

bool Accepts(FormatArg::Kind kind, char letter) {
  std::string_view letters;
  switch (kind) {
    case FormatArg::kString: letters = "sX"; break;
    case FormatArg::kInteger: letters = "duxc"; break;
    case FormatArg::kReal: letters = "fegl"; break;
    case FormatArg::kChar: letters = "cdux"; break;
  }
  return letter != 0 && letters.find(letter) != std::string_view::npos;
}

size_t ReadNumber(std::string_view format, size_t& pos) {
  size_t value = 0;
  while (pos < format.size() && IsDigit(format[pos])) {
    value = std::min(kNumberCap,
                     value * 10 + static_cast<size_t>(format[pos] - '0'));
    ++pos;
  }
  return value;
}

// Parses the Placeholder that starts after the "%" at `pos - 1`; gives the
// position after it.
size_t ParsePlaceholder(std::string_view format, size_t pos,
                        FormatArg::Kind kind, Placeholder& ph) {
  if (pos < format.size() && format[pos] == '-') {
    ph.left = true;
    ++pos;
  }
  if (pos < format.size() && IsDigit(format[pos])) {
    ph.has_width = true;
    ph.width = ReadNumber(format, pos);
    if (pos + 1 < format.size() && format[pos] == '.' &&
        IsDigit(format[pos + 1])) {
      ++pos;
      ph.has_precision = true;
      ph.precision = ReadNumber(format, pos);
    }
  }
  ph.conversion = DefaultConversion(kind);
  if (pos < format.size() && Accepts(kind, format[pos])) {
    char letter = format[pos++];
    ph.conversion = letter == 'l' ? 'f' : letter;
    if (kind == FormatArg::kReal && (letter == 'f' || letter == 'l') &&
        pos < format.size() &&
        (format[pos] == 'e' || format[pos] == 'f' || format[pos] == 'g')) {
      ph.conversion = format[pos++];
    }
  }
  return pos;
}

// ---- Exact decimal value of a double --------------------------------------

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

// Output text of one rendered value.
struct Text {
  static constexpr size_t kRoom = 1600;
  char bytes[kRoom];
  size_t length = 0;
};

void Put(Text& text, char c) { text.bytes[text.length++] = c; }

void PutZeros(Text& text, size_t count) {
  std::memset(text.bytes + text.length, '0', count);
  text.length += count;
}

void RenderFixed(ExactDecimal& exact, const Placeholder& ph, Text& text) {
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

void RenderScientific(ExactDecimal& exact, const Placeholder& ph, Text& text) {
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

void RenderReal(double value, const Placeholder& ph, Text& text) {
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
  char form = ph.conversion;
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

void PutUnsigned(Text& text, unsigned value, unsigned base) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char digits[8];
  int count = 0;
  do {
    digits[count++] = kDigits[value % base];
    value /= base;
  } while (value > 0);
  while (count > 0) Put(text, digits[--count]);
}

void RenderWhole(int value, unsigned pattern, char conversion, Text& text) {
  switch (conversion) {
    case 'd':
      if (value < 0) Put(text, '-');
      PutUnsigned(text, static_cast<unsigned>(value < 0 ? -value : value), 10);
      break;
    case 'u': PutUnsigned(text, pattern, 10); break;
    case 'x': PutUnsigned(text, pattern, 16); break;
    default: Put(text, static_cast<char>(pattern & 0xFF)); break;
  }
}

void Pad(Piece& piece, const Placeholder& ph, size_t length, bool before) {
  if (ph.has_width && ph.width > length && ph.left != before) {
    AppendFill(piece, ph.width - length);
  }
}

void RenderArgument(const FormatArg& arg, const Placeholder& ph,
                    Piece& piece) {
  if (arg.kind == FormatArg::kString) {
    std::string_view bytes = UpToNul(arg.text);
    if (ph.conversion == 'X') {
      // Each byte as two hexadecimal digits, within the string limit.
      size_t take = std::min(bytes.size(), kStringArgumentLimit / 2);
      if (ph.has_precision) take = std::min(take, ph.precision);
      Pad(piece, ph, take * 2, true);
      static constexpr char kHex[] = "0123456789ABCDEF";
      for (size_t i = 0; i < take; ++i) {
        uint8_t byte = static_cast<uint8_t>(bytes[i]);
        char pair[2] = {kHex[byte >> 4], kHex[byte & 15]};
        Append(piece, pair, 2);
      }
      Pad(piece, ph, take * 2, false);
      return;
    }
    size_t take = std::min(bytes.size(), kStringArgumentLimit);
    if (ph.has_precision) take = std::min(take, ph.precision);
    Pad(piece, ph, take, true);
    Append(piece, bytes.data(), take);
    Pad(piece, ph, take, false);
    return;
  }
  Text text;
  switch (arg.kind) {
    case FormatArg::kInteger:
      RenderWhole(arg.integer, static_cast<uint16_t>(arg.integer),
                  ph.conversion, text);
      break;
    case FormatArg::kChar:
      RenderWhole(arg.character, arg.character, ph.conversion, text);
      break;
    case FormatArg::kReal: RenderReal(arg.real, ph, text); break;
    case FormatArg::kString: break;
  }
  Pad(piece, ph, text.length, true);
  Append(piece, text.bytes, text.length);
  Pad(piece, ph, text.length, false);
}

// Runs the format: the literal text before the first Placeholder goes to
// `first`, each argument's rendering with the literal text after it to
// `rest`; each is one piece.
void RunFormat(std::string_view format, std::initializer_list<FormatArg> args,
               Piece& first, Piece& rest) {
  format = UpToNul(format);
  size_t pos = CopyLiteral(format, 0, first);
  EndPiece(first);
  for (const FormatArg& arg : args) {
    if (pos >= format.size()) RaiseError(kErrorExtraArgument);
    Placeholder ph;
    pos = ParsePlaceholder(format, pos + 1, arg.kind, ph);
    RenderArgument(arg, ph, rest);
    pos = CopyLiteral(format, pos, rest);
    EndPiece(rest);
  }
  // Arguments ran out (or matched every Placeholder): anything from the
  // "%" reached on is dropped.
}

}  // namespace

void WriteFormatted(std::string_view format,
                    std::initializer_list<FormatArg> args) {
  WorkScope scope;
  Piece first;
  first.mode = Piece::kWrite;
  first.area = static_cast<char*>(WorkAllocate(kFirstArea, 1));
  first.capacity = kFirstArea;
  Piece rest;
  rest.mode = Piece::kWrite;
  rest.area = static_cast<char*>(WorkAllocate(kPieceArea, 1));
  rest.capacity = kPieceArea;
  RunFormat(format, args, first, rest);
}

std::string_view FormatString(std::string_view format,
                              std::initializer_list<FormatArg> args) {
  // A first run measures the text, so that the result can be taken before
  // the piece area and outlive it.
  Piece measure;
  RunFormat(format, args, measure, measure);
  size_t length = measure.total;
  if (length > kLongestString) RaiseError(kErrorStringTooLong);
  char* result = static_cast<char*>(WorkAllocate(length + 1, 1));
  {
    WorkScope scope;
    Piece build;
    build.mode = Piece::kCopy;
    build.area = static_cast<char*>(WorkAllocate(kPieceArea, 1));
    build.capacity = kPieceArea;
    build.result = result;
    RunFormat(format, args, build, build);
  }
  result[length] = '\0';
  return {result, length};
}
