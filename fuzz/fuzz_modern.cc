// Fuzz target: a file's bytes through the modern reading, compared with the
// plain model in tests/modern_model.h, name for name and kind for kind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/modern_scanner.h"
#include "tests/modern_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> program, model;
  auto keep = [](std::vector<std::string>& into) {
    return [&into](NameKind kind, std::string_view name) {
      into.push_back((kind == NameKind::unit ? "u:" : "i:") + std::string(name));
    };
  };
  ReadModernSource(text, keep(program));
  model::ReadModernSource(text, keep(model));
  if (program != model) __builtin_trap();
  return 0;
}
