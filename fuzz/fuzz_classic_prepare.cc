// Fuzz target: the bytes are one file of the classic reading. PrepareClassic
// (the tokens' starts from the cut's masks, their kinds, the walk for the
// names) must give what the plain preparation of tests/token_by_token.h
// gives: the same text, every token where it starts there with its kind,
// and the same joins, names and hashes, with the cut that masks 16 bytes a
// load and, where the processor has it, the one that masks 32. Each cut's
// file keeps its buffers from input to input, as a worker keeps them from
// file to file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scan/classic_reading.h"
#include "scan/source_file.h"
#include "str_list/token_cutter.h"
#include "tests/token_by_token.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SourceFile files[2];
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool wide : {false, true}) {
    if (wide && !token_cutter::WideCutAvailable()) continue;
    SourceFile& file = files[wide];
    file.text.assign(bytes.begin(), bytes.end());
    PrepareClassicCut(file, wide);
    std::string difference = DifferenceFromTokenByToken(bytes, file);
    if (!difference.empty()) {
      std::fprintf(stderr, "the %s preparation differs in %s\n",
                   wide ? "wide" : "narrow", difference.c_str());
      std::abort();
    }
  }
  return 0;
}
