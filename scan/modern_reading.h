// The modern reading of one file. PrepareModern reads the file's bytes
// (ReadModernSource): its header and its names with their sections and
// lines; it touches neither the store nor the working memory. CommitModern
// then takes the working memory the text takes in the working area, as a
// file read into all of its free memory would (kErrorWorkMemory for a file
// that fills it), and records the names under their keys, each shown as
// first written; and, for a run that draws the unit graph, what the file
// declares and names.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graph/source_facts.h"
#include "scan/file_search.h"
#include "scan/source_file.h"

void PrepareModern(SourceFile& file);

// What of the preparation only the file's turn can do, on the program's
// thread, before CommitModern: under a configuration that follows
// includes, the reading of a file whose reading ahead missed an include
// that only the turn can find (one that the host could not be sure of from
// a worker is read through DOS there, as the scan reads its files).
void PrepareModernInTurn(const ScanEntry& entry, SourceFile& file);

// The configuration every file of the run is read in, or null (the
// default) for every branch read. Set before the scan starts, and not
// while it runs: the read-ahead's workers read it.
void SetModernConfiguration(const ModernConfiguration* configuration);

// What the commits of a run record besides the usage store.
struct ModernRecording {
  // Each file committed, in order; nullptr: the run keeps no facts.
  SourceFacts* facts = nullptr;
  // Name patterns (NameMatches) of the units and includes left out of
  // everything: neither stored nor kept.
  std::span<const std::string> excludes;
  // Under a configuration that explains a unit, each file's explanation
  // (ModernSource::explained), its lines of uses after the file's name.
  std::vector<std::string>* explained = nullptr;
};

// What comes before a file is read: kErrorWorkMemory when the working
// memory has no room for a text. Gives the most bytes the reading reads of
// a file: one more than fit.
size_t StartModernRead();

void CommitModern(const ScanEntry& entry, const SourceFile& file,
                  const ModernRecording* recording = nullptr);
