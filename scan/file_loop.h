// The scan: every file of the masks shown on the progress line, loaded whole
// and handed to the source analysis.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/file_search.h"
#include "scan/modern_reading.h"
#include "store/reading.h"

constexpr double kScanSizeLimit = 65535.0;

struct ScanRequest {
  std::vector<std::string> masks;
  bool recursive = false;
  Reading reading = Reading::classic;
  // Keep the list of the files read, for a report that lists them.
  bool note_files = false;
  // No progress line: only the files that cannot be read are named.
  bool quiet = false;
  // What the modern commits record besides the store, or nullptr.
  const ModernRecording* recording = nullptr;
  // More files to read after those of the masks, asked for each time every
  // file before them was committed, until it gives none; and what is done
  // after each file's commit, in the file's turn.
  std::function<std::vector<ScanEntry>()> more;
  std::function<void()> committed;
};

// How a scan went: the files it took in turn (shown on the progress line),
// those of them that the modern reading could not read, and whether a key
// stopped it.
struct ScanResult {
  size_t visited = 0;
  size_t unreadable = 0;
  bool stopped = false;
};

// Scans the files of the request in search order, then those that `more`
// gives, round by round; after each file, a waiting key stops the scan
// when `may_stop` agrees. The classic reading skips files over
// kScanSizeLimit; the modern one reads every file and counts those it
// could not read.
ScanResult ScanFiles(const ScanRequest& request,
                     const std::function<bool()>& may_stop);
