// What a configuration's reader says about a file it cannot take as it
// stands: the file, the line (1 for the first; 0 when the fault is not at a
// line, as a missing file), and what is wrong there. The readers collect
// these and the caller decides: a usage error, nothing scanned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct ConfigError {
  std::string file;
  uint32_t line = 0;
  std::string message;
};

// "file:line: message", or "file: message" without a line.
std::string DescribeConfigError(const ConfigError& error);

// The line (from 1) of the byte at `offset` of `text`: one more than the
// line feeds before it. An offset past the end counts the whole text.
uint32_t LineAtOffset(std::string_view text, size_t offset);
