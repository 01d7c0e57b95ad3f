// The scan: every matching file shown on the progress line, loaded whole and
// handed to the source analysis.
#pragma once

#include <functional>
#include <string_view>

constexpr double kScanSizeLimit = 65535.0;
constexpr size_t kReadBufferCap = 65361;

void ScanFiles(std::string_view mask, const std::function<bool()>& may_stop);
std::string_view MaskDirectory(std::string_view mask);
void LoadSource(std::string_view directory, std::string_view name);
// The file's text, line ends converted and cut at the first Ctrl-Z or NUL,
// in the working area.
std::string_view ReadTextFile(std::string_view path);
