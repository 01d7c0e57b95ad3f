// Fuzz target: a format and up to four typed arguments from the bytes, given
// to FormatString and to WriteFormatted on standard output. Both must fail
// alike, and what WriteFormatted wrote must be FormatString's text (with the
// device's line ends); after an argument without a Placeholder
// (kErrorExtraArgument), what was written is the text of the arguments
// before it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/error_guard.h"
#include "fuzz/fuzz_pc.h"
#include "runtime/devices.h"
#include "runtime/errors.h"
#include "runtime/formatter.h"
#include "runtime/text.h"
#include "tests/test_pc.h"

namespace {

constexpr size_t kMemory = size_t{8} << 20;

// Takes bytes from the front of the input; gives zeros once it runs out.
struct Reader {
  const uint8_t* data;
  size_t size;
  uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::string Bytes(size_t count) {
    count = std::min(count, size);
    std::string taken(reinterpret_cast<const char*>(data), count);
    data += count;
    size -= count;
    return taken;
  }
};

// Storage of the arguments: FormatArg holds views.
struct Arguments {
  std::string texts[4];
  std::vector<FormatArg> args;
};

void ReadArguments(Reader& in, Arguments& out) {
  size_t count = in.Byte() % 5;
  uint8_t kinds = in.Byte();
  for (size_t i = 0; i < count; ++i) {
    switch ((kinds >> (2 * i)) & 3) {
      case 0: {
        uint8_t length = in.Byte();
        if (length >= 0xF0) {  // a long string: past the 9,900-byte cut
          out.texts[i] = std::string(9000 + 600u * (length - 0xF0),
                                     static_cast<char>(in.Byte()));
        } else {
          out.texts[i] = in.Bytes(length);
        }
        out.args.emplace_back(std::string_view(out.texts[i]));
        break;
      }
      case 1: {
        uint16_t bits = static_cast<uint16_t>(in.Byte() | in.Byte() << 8);
        out.args.emplace_back(static_cast<int16_t>(bits));
        break;
      }
      case 2: {
        uint64_t bits = 0;
        for (int b = 0; b < 8; ++b) bits = bits << 8 | in.Byte();
        double real;
        std::memcpy(&real, &bits, sizeof real);
        out.args.emplace_back(real);
        break;
      }
      default:
        out.args.emplace_back(static_cast<char>(in.Byte()));
        break;
    }
  }
}

// initializer_list needs a braced list of a size known where it is written.
template <typename Call>
void WithFirst(const std::vector<FormatArg>& a, size_t n, Call call) {
  switch (n) {
    case 0: call({}); break;
    case 1: call({a[0]}); break;
    case 2: call({a[0], a[1]}); break;
    case 3: call({a[0], a[1], a[2]}); break;
    default: call({a[0], a[1], a[2], a[3]}); break;
  }
}

struct Outcome {
  std::optional<RunError> error;
  std::string text;
};

Outcome Format(std::string_view format, const std::vector<FormatArg>& args,
               size_t n) {
  Outcome outcome;
  outcome.error = ErrorGuard([&] {
    WithFirst(args, n, [&](std::initializer_list<FormatArg> list) {
      std::string_view result = FormatString(format, list);
      if (result.data()[result.size()] != '\0') __builtin_trap();
      outcome.text = std::string(result);
    });
  });
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TestPc& pc = FreshPc(kMemory);
  Reader in{data, size};
  Arguments arguments;
  ReadArguments(in, arguments);
  const std::vector<FormatArg>& args = arguments.args;
  std::string format = in.Bytes(in.size);

  Outcome formatted = Format(format, args, args.size());
  SelectOutput(Device::stdout_);
  std::optional<RunError> written = ErrorGuard([&] {
    WithFirst(args, args.size(), [&](std::initializer_list<FormatArg> list) {
      WriteFormatted(format, list);
    });
  });
  FlushOutput(Device::stdout_);
  const std::string& out = pc.machine.stdout_bytes;

  if (!formatted.error) {
    if (written || out != StdoutTranslation(formatted.text)) __builtin_trap();
    if (formatted.text.size() > kLongestString) __builtin_trap();
    return 0;
  }
  switch (formatted.error->code) {
    case kErrorStringTooLong: {
      // Only the string is too long; the writing has no such limit.
      if (written) __builtin_trap();
      size_t newlines = 0;
      for (char c : out) newlines += c == '\n';
      if (out.size() - newlines <= kLongestString) __builtin_trap();
      return 0;
    }
    case kErrorExtraArgument: {
      if (!written || written->code != kErrorExtraArgument) __builtin_trap();
      // The arguments that had a Placeholder were written before the error.
      for (size_t n = args.size(); n-- > 0;) {
        Outcome fewer = Format(format, args, n);
        if (!fewer.error) {
          if (out != StdoutTranslation(fewer.text)) __builtin_trap();
          return 0;
        }
        if (fewer.error->code == kErrorStringTooLong) return 0;
        if (fewer.error->code != kErrorExtraArgument) __builtin_trap();
      }
      __builtin_trap();  // with no arguments there is no kErrorExtraArgument
    }
    default:
      __builtin_trap();  // the memory is ample
  }
}
