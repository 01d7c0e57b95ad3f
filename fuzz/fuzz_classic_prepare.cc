// Fuzz target: the bytes are one file of the classic reading. PrepareClassic
// (the tokens' starts from the cut's masks, their kinds, the walk for the
// names) must give what the plain preparation of tests/token_by_token.h
// gives: the same text, every token where it starts there with its kind,
// and the same joins, names and hashes, with the passes that take 16 bytes
// a load and, where the processor has them, 32 and 64. Each cut's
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
#include "str_list/token_starts.h"
#include "tests/token_by_token.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using token_cutter::CutWidth;
  static SourceFile files[3];
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  int path = 0;
  for (CutWidth width : {CutWidth::k16, CutWidth::k32, CutWidth::k64}) {
    SourceFile& file = files[path++];
    if (!token_cutter::CutAvailable(width)) continue;
    file.text.assign(bytes.begin(), bytes.end());
    PrepareClassicCut(file, width);
    std::string difference = DifferenceFromTokenByToken(bytes, file);
    if (!difference.empty()) {
      std::fprintf(stderr, "the preparation of %d bytes a load differs in %s\n",
                   static_cast<int>(width), difference.c_str());
      std::abort();
    }
  }
  return 0;
}
