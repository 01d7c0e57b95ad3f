// Search state in the transfer area's reserved bytes.
#include "platform/search_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/machine.h"
#include "platform/wildcard.h"

namespace pc {
namespace {

constexpr size_t kIdOffset = 0;      // search id, in the reserved bytes
constexpr size_t kMagicOffset = 4;   // marks an area that this layer wrote
constexpr uint32_t kMagic = 0x48535243;
// Searches kept at most, ended ones too: the read-ahead's files that a
// worker could not read are opened in their turn, some directories after
// the search's.
constexpr size_t kMaxSearches = 64;

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Writes the entry at search.next into the area and advances.
int Yield(uint32_t id, HostSearch& search, uint8_t* area, size_t area_size) {
  while (search.next < search.files.size()) {
    const FoundFile& f = search.files[search.next++];
    if (!WriteFoundFile(area, area_size, f)) continue;  // cannot fit
    std::memset(area, 0, kAreaReservedBytes);
    Put32(area + kIdOffset, id);
    Put32(area + kMagicOffset, kMagic);
    Put32(area + kAreaDirectoryOffset, search.directory_number);
    return kDosOk;
  }
  return kDosNoMoreFiles;
}

// Whether the search handed out `name`. The names asked about are mostly
// those handed out last (a file is read a few hundred files after its
// search handed it out at most), so the search steps back from the last
// in growing strides before it halves: a few names near the end are
// compared, not a path through the whole of a large directory's.
bool HandedOut(const HostSearch& search, std::string_view name) {
  size_t end = search.next;  // the names before it were handed out
  size_t stride = 1;
  while (end > 0) {
    size_t probe = end > stride ? end - stride : 0;
    if (search.files[probe].name <= name) {
      auto first = search.files.begin() + static_cast<long>(probe);
      auto last = search.files.begin() + static_cast<long>(end);
      auto found = std::lower_bound(
          first, last, name,
          [](const FoundFile& f, std::string_view n) { return f.name < n; });
      return found != last && found->name == name;
    }
    end = probe;
    stride *= 2;
  }
  return false;
}

}  // namespace

int StartSearch(SearchTable& table, std::string prefix,
                std::vector<FoundFile> files, uint8_t* area, size_t area_size,
                std::shared_ptr<void> directory, uint32_t number) {
  if (area_size < kAreaNameOffset + 2) return kDosNoMoreFiles;
  HostSearch search;
  search.prefix = std::move(prefix);
  search.files = std::move(files);
  search.directory = std::move(directory);
  search.directory_number = number;
  auto by_name = [](const FoundFile& a, const FoundFile& b) {
    return a.name < b.name;
  };
  // A host's listing is mostly in order already.
  if (!std::is_sorted(search.files.begin(), search.files.end(), by_name)) {
    std::sort(search.files.begin(), search.files.end(), by_name);
  }
  while (table.searches.size() >= kMaxSearches) {
    auto oldest = table.searches.begin();
    auto same = table.by_prefix.find(oldest->second.prefix);
    std::erase(same->second, oldest->first);
    if (same->second.empty()) table.by_prefix.erase(same);
    table.searches.erase(oldest);
    ++table.changes;
  }
  uint32_t id = table.next_id++;
  if (table.next_id == 0) table.next_id = 1;
  int result = Yield(id, search, area, area_size);
  if (result == kDosOk) {
    // In the order of the table's, by id (which the ids follow but for
    // their wrap after 2^32 searches).
    std::vector<uint32_t>& ids = table.by_prefix[search.prefix];
    ids.insert(std::upper_bound(ids.begin(), ids.end(), id), id);
    table.searches[id] = std::move(search);
    ++table.changes;
  }
  return result;
}

int ContinueSearch(SearchTable& table, uint8_t* area, size_t area_size) {
  if (area_size < kAreaNameOffset + 2 || Get32(area + kMagicOffset) != kMagic) {
    return kDosNoMoreFiles;
  }
  uint32_t id = Get32(area + kIdOffset);
  auto it = table.searches.find(id);
  if (it == table.searches.end()) return kDosNoMoreFiles;
  return Yield(id, it->second, area, area_size);
}

std::optional<size_t> HandedOutNameStart(const SearchTable& table,
                                         std::string_view path) {
  const HostSearch* search = HandedOutBy(table, path);
  if (search == nullptr) return std::nullopt;
  return search->prefix.size();
}

const HostSearch* HandedOutBy(const SearchTable& table, std::string_view path) {
  if (table.searches.empty()) return nullptr;
  // Mostly the latest search (the last by id, as the table orders them):
  // when it handed the name out, no other is asked.
  const HostSearch& latest = table.searches.rbegin()->second;
  if (path.size() > latest.prefix.size() &&
      path.compare(0, latest.prefix.size(), latest.prefix) == 0 &&
      HandedOut(latest, path.substr(latest.prefix.size()))) {
    return &latest;
  }
  // Else the latest of the searches of each directory part the path has
  // (none, or up to each of its separators) that handed the rest out.
  // The parts are those of the path's directory part, so they are looked
  // up once for the files of one directory, each as a view of the path: a
  // file handed over long after its search (a later mask's, kept for its
  // turn) costs no string and no hash a file.
  size_t directory_end = MaskNameStart(path);
  SearchTable::PartsSeen& seen = table.seen;
  std::string_view directory = path.substr(0, directory_end);
  if (seen.changes != table.changes || seen.directory != directory) {
    seen.directory.assign(directory);
    seen.changes = table.changes;
    seen.parts.clear();
    for (size_t end = 0; end <= directory_end; ++end) {
      if (end > 0 && !IsMaskSeparator(path[end - 1])) continue;
      auto same = table.by_prefix.find(path.substr(0, end));
      if (same != table.by_prefix.end()) {
        seen.parts.emplace_back(end, &same->second);
      }
    }
  }
  const HostSearch* found = nullptr;
  uint32_t found_id = 0;
  for (const auto& [end, ids] : seen.parts) {
    if (end == path.size()) break;  // no name after the part
    for (auto id = ids->rbegin(); id != ids->rend(); ++id) {
      if (found != nullptr && *id < found_id) break;
      const HostSearch& search = table.searches.at(*id);
      if (HandedOut(search, path.substr(end))) {
        found = &search;
        found_id = *id;
        break;
      }
    }
  }
  return found;
}

}  // namespace pc
