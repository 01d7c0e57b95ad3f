// The % Formatter: WriteFormatted writes a format with its arguments on the
// current output device (WriteFormattedTo hands the same pieces to a writer
// of the caller's); FormatString builds the same text as a new string.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

// One typed argument.
struct FormatArg {
  enum Kind { kString, kInteger, kReal, kChar };
  FormatArg(std::string_view s) : kind(kString), text(s) {}
  FormatArg(const char* s) : kind(kString), text(s) {}
  FormatArg(int16_t i) : kind(kInteger), integer(i) {}
  FormatArg(int i) : kind(kInteger), integer(static_cast<int16_t>(i)) {}
  FormatArg(double r) : kind(kReal), real(r) {}
  FormatArg(char c) : kind(kChar), character(static_cast<uint8_t>(c)) {}

  Kind kind;
  std::string_view text;
  int16_t integer = 0;
  double real = 0;
  uint8_t character = 0;
};

// Each raises kErrorExtraArgument for an argument without a Placeholder
// (pieces already written stay written) and kErrorWorkMemory when a work
// area cannot be had.
void WriteFormatted(std::string_view format,
                    std::initializer_list<FormatArg> args);
// The pieces: the literal text before the first Placeholder, then each
// argument's rendering with the literal text after it (an empty piece too).
using TextWriter = std::function<void(std::string_view text)>;
void WriteFormattedTo(const TextWriter& write, std::string_view format,
                      std::initializer_list<FormatArg> args);
// The result lives in the working area, NUL-terminated after its end.
std::string_view FormatString(std::string_view format,
                              std::initializer_list<FormatArg> args);
