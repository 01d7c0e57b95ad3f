// The UsageStore: every (file name, unit name) pair of the run, in insertion
// order, without the StandardUnits and without duplicates.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

void RecordUsage(std::string_view file_name, std::string_view unit_name);
// Yields each record in insertion order until `visit` returns false.
void EachUsage(
    const std::function<bool(std::string_view file, std::string_view unit)>&
        visit);

// A distinct unit with the files that use it, in insertion order.
struct UnitFiles {
  std::string_view unit;
  std::span<std::string_view> files;
  // The files are known to be in ascending byte order already: they came
  // one after the other in that order, each with its records together.
  bool files_ascending = false;
};
// Every distinct unit in order of first use with its files, gathered in one
// pass over the records into lists in the long-lived area (the report's
// own lists: it may reorder them).
std::span<UnitFiles> GatherUnitFiles();

// Forgets every record (a new run in the same process, as in tests).
void ResetUsageStore();
