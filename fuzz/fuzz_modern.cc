// Fuzz target: a file's bytes through the modern reading, compared with the
// plain model in tests/modern_model.h: the header, and each name with its
// kind, section, line, "in" path and whether it is conditional. The first
// byte picks the reading: every branch, or one of three configurations
// (Free Pascal for Linux in its own mode or none, Delphi 11 for Win64).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/predefines.h"
#include "tests/modern_compare.h"
#include "tests/modern_model.h"

namespace {

struct Configurations {
  Configurations() {
    std::string error;
    DefineFreePascalTarget("linux-x86_64", linux, error);
    DefineSymbol(linux, "DEBUG");
    DefineDelphi("35", "Win64", delphi, error);
  }
  SymbolTable linux, delphi;
  ModernConfiguration reading[3] = {
      {&linux, Dialect::free_pascal, "fpc"},
      {&linux, Dialect::free_pascal, ""},
      {&delphi, Dialect::delphi, ""}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Configurations configurations;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ReadByProgram(text) != model::ReadModernSource(text)) __builtin_trap();
  if (size == 0) return 0;
  const ModernConfiguration& config = configurations.reading[data[0] % 3];
  text.remove_prefix(1);
  if (ReadByProgram(text, &config) != model::ReadModernSource(text, &config)) {
    __builtin_trap();
  }
  return 0;
}
