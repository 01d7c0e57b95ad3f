// Describing a configuration error, and finding the line of an offset for
// readers whose libraries report faults by byte offset.
#include "config/config_error.h"

#include <algorithm>

std::string DescribeConfigError(const ConfigError& error) {
  std::string text = error.file;
  if (error.line != 0) {
    text += ':';
    text += std::to_string(error.line);
  }
  text += ": ";
  text += error.message;
  return text;
}

uint32_t LineAtOffset(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<uint32_t>(
                 std::count(text.begin(), text.begin() + offset, '\n'));
}
