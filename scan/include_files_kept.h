// The include texts a configuration's reading keeps between the files that
// include them, within a budget of bytes: the most recently used are kept,
// and the least recently used let go once the budget is passed (the text
// just kept never, however large). A text let go is read again when a
// file includes it next; a reading that holds it keeps it alive until
// then. Not locked: its owner locks.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/read_whole.h"

class KeptTexts {
 public:
  explicit KeptTexts(size_t budget) : budget_(budget) {}

  // The text kept for `path`, now the most recently used; null when none
  // is.
  std::shared_ptr<const pc::FileBytes> Get(const std::string& path);

  // Keeps `text` for `path` as the most recently used, in place of any
  // kept for it, and lets go the least recently used beyond the budget.
  void Keep(const std::string& path,
            std::shared_ptr<const pc::FileBytes> text);

  // The bytes of the texts kept.
  size_t bytes() const { return bytes_; }

 private:
  struct Kept {
    std::shared_ptr<const pc::FileBytes> text;
    std::list<std::string>::iterator use;
  };
  size_t budget_;
  size_t bytes_ = 0;
  std::list<std::string> uses_;  // paths, the most recently used first
  std::unordered_map<std::string, Kept> kept_;
};
