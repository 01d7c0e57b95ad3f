// Small string helpers: joining a list of strings, finding a character,
// dropping leading blanks and cutting off the first blank-delimited word.
#include "str_list/str_list.h"

#include <algorithm>
#include <cstring>

#include "driver/errors.h"
#include "driver/memory.h"

namespace {

constexpr size_t kLongestString = 65533;

// A string ends at its first NUL.
std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

// The part of a string that one "%-%" step takes from it.
size_t JoinedLength(std::string_view text) {
  return std::min(UpToNul(text).size(), kJoinPieceLimit);
}

}  // namespace

// Each step is the Formatter's "%-%" of the accumulated text and the
// element, so both are cut to kJoinPieceLimit first. The text grows in one
// buffer sized by a first pass over the lengths: cutting the accumulated
// text only shortens it in place, and every element is appended once.
std::string_view JoinStrings(std::span<const std::string_view> elements,
                             std::string_view start) {
  if (elements.empty()) return WorkCopy(start);
  size_t length = start.size();
  size_t longest = 0;
  for (std::string_view element : elements) {
    length = std::min(length, kJoinPieceLimit) + JoinedLength(element);
    longest = std::max(longest, length);
  }
  if (length > kLongestString) RaiseError(kErrorStringTooLong);

  char* buffer = static_cast<char*>(WorkAllocate(longest + 1, 1));
  size_t used = JoinedLength(start);
  std::memcpy(buffer, start.data(), used);
  for (std::string_view element : elements) {
    used = std::min(used, kJoinPieceLimit);
    size_t take = JoinedLength(element);
    std::memcpy(buffer + used, element.data(), take);
    used += take;
  }
  buffer[used] = '\0';
  return {buffer, used};
}

int CharPosition(std::string_view text, char wanted, int start) {
  text = UpToNul(text);
  size_t found = text.find(wanted);
  if (found == std::string_view::npos) found = text.size();
  return start + static_cast<int>(found);
}

std::string_view SkipBlanks(std::string_view text) {
  text = UpToNul(text);
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return text.substr(text.size());
  return text.substr(first);
}

std::optional<SplitWord> SplitFirstWord(std::string_view text) {
  text = UpToNul(text);
  std::string_view rest = SkipBlanks(text);
  size_t word = static_cast<size_t>(CharPosition(rest, ' ', 0));
  if (word > 0) {
    return SplitWord{WorkCopy(rest.substr(0, word)), rest.substr(word)};
  }
  if (text.empty()) return std::nullopt;
  // Blanks only: the whole text is the word.
  return SplitWord{WorkCopy(text), text.substr(text.size())};
}
