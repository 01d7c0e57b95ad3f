// Reading a file whole, of any size, for the modern reading: errors come
// back as values, so that one unreadable file does not end the scan.
#pragma once

#include <cstddef>
#include <string_view>

struct WholeFile {
  std::string_view text;  // in the working area, when error is 0
  int error = 0;          // the DOS error number of the failed open or read
};

// The file's bytes as they are. A file larger than the free working memory
// raises 1003, as any text that does not fit.
WholeFile ReadWholeFile(std::string_view path);

// Raises what ReadWholeFile would raise (1003) for a file of `length`
// bytes that a worker read beforehand, and takes and gives back the working
// memory it would take, without touching it.
void AccountWholeFile(size_t length);
