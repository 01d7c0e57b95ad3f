// What every report form shows: each name of the usage store with the
// files that use it, in the report's order for the reading that made them.
#pragma once

#include <span>
#include <string_view>

#include "store/reading.h"
#include "store/usage_store.h"

// Every name of the store with its files (UnitFiles: the report shows a
// name as `shown`), sorted in place for the reading. Classic: names in byte
// order, each name's files in byte order. Modern: names without regard to
// ASCII case (ties by kind, then bytes), files in scan order. The lists
// live in the long-lived area.
std::span<UnitFiles> ReportEntries(Reading reading);
