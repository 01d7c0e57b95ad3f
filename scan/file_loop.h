// The scan: every file of the masks shown on the progress line, loaded whole
// and handed to the source analysis.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/reading.h"

constexpr double kScanSizeLimit = 65535.0;

struct ScanRequest {
  std::vector<std::string> masks;
  bool recursive = false;
  Reading reading = Reading::classic;
  // Keep the list of the files read, for a report that lists them.
  bool note_files = false;
};

// How a scan went: the files it took in turn (shown on the progress line),
// those of them that the modern reading could not read, and whether a key
// stopped it.
struct ScanResult {
  size_t visited = 0;
  size_t unreadable = 0;
  bool stopped = false;
};

// Scans the files of the request in search order; after each, a waiting
// key stops the scan when `may_stop` agrees. The classic reading skips
// files over kScanSizeLimit; the modern one reads every file and counts
// those it could not read.
ScanResult ScanFiles(const ScanRequest& request,
                     const std::function<bool()>& may_stop);
