// One file of the scan as its reading prepares it: the file's bytes and
// what the preparation makes of them, for the commit in the file's turn
// (see load_file.h). The buffers are kept from file to file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/read_whole.h"
#include "scan/classic_names.h"
#include "scan/modern_scanner.h"

struct SourceFile {
  // The file's bytes as read; the classic reading converts and upper-cases
  // them in place.
  pc::FileBytes text;
  // The classic reading: the text's length up to its first Ctrl-Z, and up
  // to its first NUL as well; how many tokens it has, where each starts in
  // the text and its kind (the first `token_count` of each; the vectors are
  // only grown, as the tokens need it, and what lies past the count is not
  // filled); what the walk over them found.
  size_t text_end = 0;
  size_t text_length = 0;
  size_t token_count = 0;
  std::vector<uint32_t, pc::UnfilledAllocator<uint32_t>> token_starts;
  std::vector<uint8_t, pc::UnfilledAllocator<uint8_t>> kinds;
  ClassicNames classic;
  // The modern reading: the header and the names, as views into the text.
  ModernSource modern;
  // And what their records take, worked out with the names: each name's
  // key (its kind and its spelling with case folded) one after the other
  // in `keys`, and for each name its key's end there and the key's hash.
  struct NameKey {
    size_t end;
    size_t hash;
  };
  std::string keys;
  std::vector<NameKey> name_keys;
  // The path the file is read at, which a configuration looks for its
  // includes from.
  std::string path;
};

// Gives the buffers of a file back, so that memory short for one file's
// preparation is not held for the next.
inline void ReleaseBuffers(SourceFile& file) {
  pc::FileBytes().swap(file.text);
  decltype(file.token_starts)().swap(file.token_starts);
  decltype(file.kinds)().swap(file.kinds);
  file.modern = ModernSource();
  std::string().swap(file.keys);
  std::vector<SourceFile::NameKey>().swap(file.name_keys);
}

// A file's text larger than this is not kept for the next file: few need
// that much (the modern reading takes files of any size).
constexpr size_t kLargestKeptText = size_t{256} << 10;
