// Ordering the store's names and files for a report.
#include "report/report_model.h"

#include <algorithm>
#include <cstring>

namespace {

// Unsigned byte order, a proper prefix first.
bool ByteOrderLess(std::string_view a, std::string_view b) {
  size_t common = std::min(a.size(), b.size());
  int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  return order != 0 ? order < 0 : a.size() < b.size();
}

bool FileOrderLess(const std::string_view* a, const std::string_view* b) {
  return ByteOrderLess(*a, *b);
}

unsigned char Lower(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b - 'A' + 'a') : b;
}

// Byte order of the texts with ASCII letters in lower case.
bool FoldedLess(std::string_view a, std::string_view b) {
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return Lower(a[i]) < Lower(b[i]);
  }
  return a.size() < b.size();
}

bool ModernLess(const UnitFiles& a, const UnitFiles& b) {
  if (FoldedLess(a.shown, b.shown)) return true;
  if (FoldedLess(b.shown, a.shown)) return false;
  if (a.kind != b.kind) return a.kind < b.kind;
  return ByteOrderLess(a.shown, b.shown);
}

}  // namespace

std::span<UnitFiles> ReportEntries(Reading reading) {
  std::span<UnitFiles> units = GatherUnitFiles();
  if (reading == Reading::modern) {
    std::sort(units.begin(), units.end(), ModernLess);
    return units;
  }
  std::sort(units.begin(), units.end(),
            [](const UnitFiles& a, const UnitFiles& b) {
              return ByteOrderLess(a.unit, b.unit);
            });
  for (UnitFiles& unit : units) {
    // The files are usually in byte order already: the directory search
    // hands them out so.
    if (!unit.files_ascending &&
        !std::is_sorted(unit.files.begin(), unit.files.end(), FileOrderLess)) {
      std::sort(unit.files.begin(), unit.files.end(), FileOrderLess);
    }
  }
  return units;
}
