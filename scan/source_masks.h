// The masks of the modern reading as the command line gives them: a
// directory stands for its Pascal sources (*.pas, *.pp, *.p, *.inc, *.dpr,
// *.lpr, *.dpk), and a mask whose directory does not exist, or an
// argument without wildcards that names nothing, is an error rather than
// a scan of nothing.
#pragma once

#include <string>
#include <vector>

struct SourceMasks {
  std::vector<std::string> masks;
  // Empty, or what is wrong: "no such directory: nope" (the directory as
  // given, without its final separator), "no such file: nope.pas".
  std::string error;
};

SourceMasks ExpandSourceMasks(const std::vector<std::string>& given);

// The file masks a directory stands for, in the order they are scanned.
inline constexpr const char* kSourcePatterns[] = {
    "*.pas", "*.pp", "*.p", "*.inc", "*.dpr", "*.lpr", "*.dpk"};
