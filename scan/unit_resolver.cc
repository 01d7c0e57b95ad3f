// Resolution: the read files noted by path and by the unit they declare,
// the lookups on disk through the directory cache, the rounds of files to
// read, and the final pass that says what each name names.
#include "scan/unit_resolver.h"

#include <algorithm>

#include "config/ascii_text.h"
#include "graph/name_pattern.h"
#include "scan/include_lookup.h"
#include "scan/source_paths.h"

namespace {

// A directory as given ("lib", "lib/", "." or "") in its plain form,
// ending in "/" or empty for the current directory.
std::string DirectoryOf(std::string_view given) {
  std::string plain = NormalPath(given);
  if (!plain.empty() && plain.back() != '/') plain += '/';
  return plain;
}

bool Absolute(std::string_view path) { return !path.empty() && path[0] == '/'; }


}  // namespace

UnitResolver::UnitResolver(const ResolveSettings& settings, SourceFacts& facts)
    : unit_path_(PlainDirectories(settings.unit_path)),
      scopes_(settings.scopes),
      excludes_(settings.excludes),
      facts_(facts) {
  places_.include_path = PlainDirectories(settings.include_path);
}

void UnitResolver::NoteFiles() {
  for (; noted_ < facts_.size(); ++noted_) {
    const SourceRecord& file = facts_[noted_];
    plain_paths_.push_back(NormalPath(file.path));
    const std::string& path = plain_paths_.back();
    if (noted_ == 0) {
      first_directory_ = DirectoryPart(path);
      // The run names its files below the directory that a name's path
      // adds in front of it, or by their paths.
      by_path_ = file.name == file.path || !file.path.ends_with(file.name);
      if (!by_path_) {
        name_base_ = DirectoryOf(
            file.path.substr(0, file.path.size() - file.name.size()));
      }
    }
    // Both slots are asked for before either insert, so that their
    // fetches from memory overlap.
    const uint64_t path_hash = NameTable::HashOf(path);
    by_path_of_file_.PrefetchSlot(path_hash);
    const bool declares = file.kind != UnitKind::external;
    const std::string_view unit =
        declares ? std::string_view(Folded(file.unit)) : std::string_view();
    const uint64_t unit_hash = NameTable::HashOf(unit);
    if (declares) declared_.PrefetchSlot(unit_hash);
    by_path_of_file_.Insert(path, static_cast<uint32_t>(noted_), path_hash);
    if (declares) {
      declared_.Insert(unit, static_cast<uint32_t>(noted_), unit_hash);
    }
  }
}

std::optional<UnitResolver::Found> UnitResolver::Exists(
    std::string_view directory, std::string_view name) {
  key_.assign(directory);
  key_ += name;
  FileId read = by_path_of_file_.Find(key_);
  if (read != NameTable::kNone) return Found{read, {}, 0};
  std::optional<double> size = directories_.Find(directory, name);
  if (!size) return std::nullopt;
  return Found{kNoId, key_, *size};
}

FileId UnitResolver::FileOf(const Found& found) const {
  if (found.file != kNoId) return found.file;
  return by_path_of_file_.Find(found.path);
}

std::optional<UnitResolver::Found> UnitResolver::OnUnitPath(
    std::string_view name) {
  // The file names to try in each directory, in order, each once.
  std::vector<std::string> files;
  auto add = [&](std::string file) {
    if (std::find(files.begin(), files.end(), file) == files.end()) {
      files.push_back(std::move(file));
    }
  };
  std::string lower = AsciiLower(name);
  for (const std::string& stem : {std::string(name), lower}) {
    for (const char* extension : {".pas", ".pp", ".p"}) add(stem + extension);
  }
  for (const char* extension : {".pas", ".pp", ".p"}) {
    add(AsciiUpper(std::string(name) + extension));
  }
  for (const std::string& directory : unit_path_) {
    for (const std::string& file : files) {
      if (std::optional<Found> found = Exists(directory, file)) return found;
    }
  }
  return std::nullopt;
}

const std::string& UnitResolver::Folded(std::string_view name) {
  folded_.assign(name);
  for (char& c : folded_) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded_;
}

const std::optional<UnitResolver::Found>& UnitResolver::Include(
    std::string_view holder_path, std::string_view name) {
  // Most lookups were made before: by the holder's directory (its path
  // for a name with "*") and the name as written.
  bool starred = name.find('*') != std::string_view::npos;
  key_.assign(starred ? holder_path : DirectoryPart(holder_path));
  key_ += '\0';
  key_ += name;
  uint32_t index = include_index_.Insert(
      key_, static_cast<uint32_t>(includes_.size()));
  if (index < includes_.size()) return includes_[index];
  std::optional<Found>& result = includes_.emplace_back();
  places_.first_directory = first_directory_;
  LookUpInclude(holder_path, name, places_, [&](const std::string& path) {
    result = Exists(DirectoryPart(path), BasePart(path));
    return result.has_value();
  });
  return result;
}

std::string_view UnitResolver::HolderOf(FileId file, const SourceUse& use) {
  if (use.holder.empty()) return plain_paths_[file];
  holder_ = NormalPath(use.holder);
  return holder_;
}

std::optional<UnitResolver::Found> UnitResolver::InPath(FileId holder,
                                                        std::string_view path) {
  std::string written = NormalPath(path);
  std::string full =
      Absolute(written)
          ? written
          : NormalPath(std::string(DirectoryPart(plain_paths_[holder])) +
                       written);
  return Exists(DirectoryPart(full), BasePart(full));
}

void UnitResolver::Queue(const Found& file, std::vector<ScanEntry>& round) {
  if (file.file != kNoId || by_path_of_file_.Contains(file.path) ||
      !queued_.Add(file.path)) {
    return;
  }
  std::string name = by_path_ ? file.path : RelativePath(name_base_, file.path);
  round.push_back(ScanEntry{file.path, std::move(name), file.size});
}

bool UnitResolver::Seek(std::string_view name, std::vector<ScanEntry>& round) {
  const std::string& folded = Folded(name);
  if (declared_.Contains(folded) || expected_.Contains(folded)) return true;
  if (!looked_up_.Add(folded)) return false;
  if (std::any_of(excludes_.begin(), excludes_.end(),
                  [&](const std::string& p) { return NameMatches(p, name); })) {
    return false;
  }
  std::optional<Found> found = OnUnitPath(name);
  if (!found) return false;
  Queue(*found, round);
  expected_.Add(Folded(name));
  return true;
}

void UnitResolver::Discover(std::string_view name,
                            std::vector<ScanEntry>& round) {
  // Without a unit path there is nothing to find on disk.
  if (unit_path_.empty()) return;
  if (Seek(name, round)) return;
  for (const std::string& scope : scopes_) {
    scoped_ = scope;
    scoped_ += '.';
    scoped_ += name;
    if (Seek(scoped_, round)) return;
  }
}

FileId UnitResolver::ReadInFirstPlace(std::string_view holder,
                                      std::string_view name) {
  if (name.empty() || name.find('*') != std::string_view::npos ||
      Absolute(NormalPath(name))) {
    return kNoId;
  }
  key_.assign(DirectoryPart(holder));
  key_ += name;
  return by_path_of_file_.Find(NormalPath(key_));
}

void UnitResolver::Committed() {
  NoteFiles();
  for (; included_ < facts_.size(); ++included_) {
    FileId file = static_cast<FileId>(included_);
    for (SourceUse& use : facts_[file].uses) {
      if (use.kind == NameKind::include && use.resolved == kNoId) {
        use.resolved = ReadInFirstPlace(HolderOf(file, use), use.name);
      }
    }
  }
}

std::vector<ScanEntry> UnitResolver::NextRound() {
  Committed();
  std::vector<ScanEntry> round;
  for (; rounded_ < facts_.size(); ++rounded_) {
    FileId file = static_cast<FileId>(rounded_);
    for (SourceUse& use : facts_[file].uses) {
      if (use.kind == NameKind::include) {
        // A configuration read it in place already: its text is no file of
        // its own to read.
        if (use.resolved != kNoId || use.followed) continue;
        // A file read already is what the include names, as Resolve
        // would find; one to read is found again there.
        const std::optional<Found>& found =
            Include(HolderOf(file, use), use.name);
        if (found) {
          use.resolved = found->file;
          Queue(*found, round);
        }
        continue;
      }
      if (!use.in_path.empty()) {
        if (std::optional<Found> found = InPath(file, use.in_path)) {
          Queue(*found, round);
          expected_.Add(Folded(use.name));
          continue;
        }
      }
      Discover(use.name, round);
    }
  }
  return round;
}

FileId UnitResolver::Declaring(std::string_view name) {
  return declared_.Find(Folded(name));
}

void UnitResolver::FoldBatch(const std::vector<SourceUse>& uses) {
  batch_keys_.clear();
  batch_.clear();
  for (const SourceUse& use : uses) {
    if (use.kind == NameKind::include) continue;
    size_t start = batch_keys_.size();
    batch_keys_ += Folded(use.name);
    batch_.push_back(
        {batch_keys_.size(),
         NameTable::HashOf(std::string_view(batch_keys_).substr(start))});
  }
  for (const auto& [end, hash] : batch_) declared_.PrefetchSlot(hash);
  for (const auto& [end, hash] : batch_) declared_.PrefetchEntry(hash);
}

void UnitResolver::Resolve() {
  NoteFiles();
  for (FileId holder = 0; holder < facts_.size(); ++holder) {
    // The folded names of the file's uses, hashed, and their places in the
    // table asked for at once: the lookups below find them at hand.
    FoldBatch(facts_[holder].uses);
    size_t batched = 0;
    for (SourceUse& use : facts_[holder].uses) {
      if (use.kind == NameKind::include) {
        if (use.resolved == kNoId) {
          const std::optional<Found>& found =
              Include(HolderOf(holder, use), use.name);
          use.resolved = found ? FileOf(*found) : kNoId;
        }
        continue;
      }
      const size_t start = batched == 0 ? 0 : batch_[batched - 1].first;
      const auto [end, hash] = batch_[batched++];
      use.resolved = kNoId;
      if (!use.in_path.empty()) {
        std::optional<Found> found = InPath(holder, use.in_path);
        FileId file = found ? FileOf(*found) : kNoId;
        if (file != kNoId && facts_[file].kind != UnitKind::external &&
            FoldedName(facts_[file].unit) == FoldedName(use.name)) {
          use.resolved = file;
          continue;
        }
      }
      use.resolved = declared_.Find(
          std::string_view(batch_keys_).substr(start, end - start), hash);
      for (size_t scope = 0; use.resolved == kNoId && scope < scopes_.size();
           ++scope) {
        scoped_ = scopes_[scope];
        scoped_ += '.';
        scoped_ += use.name;
        use.resolved = Declaring(scoped_);
      }
    }
  }
}
