// Fuzz target: a file's bytes through the modern reading, compared with the
// plain model in tests/modern_model.h: the header, and each name with its
// kind, section, line and "in" path.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/modern_compare.h"
#include "tests/modern_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ReadByProgram(text) != model::ReadModernSource(text)) __builtin_trap();
  return 0;
}
