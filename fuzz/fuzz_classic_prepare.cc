// Fuzz target: the bytes are one file of the classic reading. PrepareClassic
// (the tokens' starts from the cut's masks, their kinds, the walk for the
// names) must give what the plain preparation of tests/token_by_token.h
// gives: the same text, every token where it starts there with its kind,
// and the same joins, names and hashes. The file's buffers are kept from
// input to input, as a worker keeps them from file to file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scan/classic_reading.h"
#include "scan/source_file.h"
#include "tests/token_by_token.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SourceFile file;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  file.text.assign(bytes.begin(), bytes.end());
  PrepareClassic(file);
  std::string difference = DifferenceFromTokenByToken(bytes, file);
  if (!difference.empty()) {
    std::fprintf(stderr, "the preparation differs in %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
