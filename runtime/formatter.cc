// The % Formatter: parses Placeholders, renders typed arguments (reals
// through the exact decimal renderer) and hands the text on piece by piece,
// either to a writer (WriteString, or a report's sink) or into a new string
// in the working area.
#include "runtime/formatter.h"

#include <algorithm>
#include <cstring>

#include "runtime/console.h"
#include "runtime/errors.h"
#include "runtime/exact_decimal.h"
#include "runtime/memory.h"
#include "runtime/text.h"

namespace {

// Work areas: the literal text before the first Placeholder of a written
// message, and every other piece.
constexpr size_t kFirstArea = 1000;
constexpr size_t kPieceArea = 10000;
// Widths and precisions stop growing here.
constexpr size_t kNumberCap = 65535;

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
  const TextWriter* write = nullptr;  // kWrite: where the pieces go
  size_t total = 0;        // bytes handed on (or counted) so far
};

void HandOn(Piece& piece) {
  if (piece.mode == Piece::kWrite) {
    (*piece.write)(std::string_view(piece.area, piece.length));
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

void PutUnsigned(NumberText& text, unsigned value, unsigned base) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char digits[8];
  int count = 0;
  do {
    digits[count++] = kDigits[value % base];
    value /= base;
  } while (value > 0);
  while (count > 0) Put(text, digits[--count]);
}

void RenderWhole(int value, unsigned pattern, char conversion, NumberText& text) {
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
  NumberText text;
  switch (arg.kind) {
    case FormatArg::kInteger:
      RenderWhole(arg.integer, static_cast<uint16_t>(arg.integer),
                  ph.conversion, text);
      break;
    case FormatArg::kChar:
      RenderWhole(arg.character, arg.character, ph.conversion, text);
      break;
    case FormatArg::kReal:
      RenderReal(arg.real, ph.conversion, {ph.has_precision, ph.precision},
                 text);
      break;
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
  static const TextWriter kWriteString = [](std::string_view text) {
    WriteString(text);
  };
  WriteFormattedTo(kWriteString, format, args);
}

void WriteFormattedTo(const TextWriter& write, std::string_view format,
                      std::initializer_list<FormatArg> args) {
  WorkScope scope;
  Piece first;
  first.mode = Piece::kWrite;
  first.write = &write;
  first.area = static_cast<char*>(WorkAllocate(kFirstArea, 1));
  first.capacity = kFirstArea;
  Piece rest;
  rest.mode = Piece::kWrite;
  rest.write = &write;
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
