// Resolution: the read files noted by path and by the unit they declare,
// the lookups on disk through the directory cache, the rounds of files to
// read, and the final pass that says what each name names.
#include "scan/unit_resolver.h"

#include <algorithm>

#include "graph/name_pattern.h"
#include "scan/source_paths.h"

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// A directory as given ("lib", "lib/", "." or "") in its plain form,
// ending in "/" or empty for the current directory.
std::string DirectoryOf(std::string_view given) {
  std::string plain = NormalPath(given);
  if (!plain.empty() && plain.back() != '/') plain += '/';
  return plain;
}

std::vector<std::string> Directories(const std::vector<std::string>& given) {
  std::vector<std::string> plain;
  for (const std::string& directory : given) {
    plain.push_back(DirectoryOf(directory));
  }
  return plain;
}

bool Absolute(std::string_view path) { return !path.empty() && path[0] == '/'; }

// The name of a file without its extension, and its extension.
std::string_view Stem(std::string_view base) {
  size_t dot = base.rfind('.');
  return dot == std::string_view::npos ? base : base.substr(0, dot);
}

}  // namespace

UnitResolver::UnitResolver(const ResolveSettings& settings, SourceFacts& facts)
    : unit_path_(Directories(settings.unit_path)),
      include_path_(Directories(settings.include_path)),
      scopes_(settings.scopes),
      excludes_(settings.excludes),
      facts_(facts) {}

void UnitResolver::NoteFiles() {
  for (; noted_ < facts_.size(); ++noted_) {
    const SourceRecord& file = facts_[noted_];
    std::string path = NormalPath(file.path);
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
    by_path_of_file_.try_emplace(std::move(path), noted_);
    if (file.kind != UnitKind::external) {
      declared_.try_emplace(FoldedName(file.unit), noted_);
    }
  }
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
  std::string lower = Lower(name);
  for (const std::string& stem : {std::string(name), lower}) {
    for (const char* extension : {".pas", ".pp", ".p"}) add(stem + extension);
  }
  for (const char* extension : {".pas", ".pp", ".p"}) {
    add(Upper(std::string(name) + extension));
  }
  for (const std::string& directory : unit_path_) {
    for (const std::string& file : files) {
      if (std::optional<double> size = directories_.Find(directory, file)) {
        return Found{directory + file, *size};
      }
    }
  }
  return std::nullopt;
}

const std::optional<UnitResolver::Found>& UnitResolver::Include(
    std::string_view holder, std::string_view name) {
  std::string written = NormalPath(name);
  std::string holder_path = NormalPath(holder);
  std::string holder_directory(DirectoryPart(holder_path));
  // "*" stands for the holder's own name, as Delphi writes {$I *.inc}.
  std::string_view base = BasePart(written);
  bool starred = !base.empty() && base[0] == '*';
  if (starred) {
    size_t dot = base.rfind('.');
    std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : base.substr(dot);
    written = std::string(DirectoryPart(written)) +
              std::string(Stem(BasePart(holder_path))) + std::string(extension);
  }
  std::string key = (starred ? holder_path : holder_directory) + '\0' + written;
  auto [entry, added] = includes_.try_emplace(std::move(key));
  if (!added) return entry->second;

  std::vector<std::string> names = {written};
  if (BasePart(written).find('.') == std::string_view::npos) {
    for (const char* extension : {".inc", ".pp", ".pas"}) {
      names.push_back(written + extension);
    }
  }
  std::vector<std::string> directories;
  if (Absolute(written)) {
    directories.push_back("");
  } else {
    directories.push_back(holder_directory);
    directories.insert(directories.end(), include_path_.begin(),
                       include_path_.end());
    directories.push_back(first_directory_);
  }
  for (const std::string& candidate : names) {
    const std::string lower = Lower(candidate);
    for (const std::string& directory : directories) {
      for (const std::string* variant :
           std::initializer_list<const std::string*>{&candidate, &lower}) {
        if (variant == &lower && lower == candidate) continue;
        std::string full = NormalPath(directory + *variant);
        std::string in(DirectoryPart(full));
        if (std::optional<double> size = directories_.Find(in, BasePart(full))) {
          entry->second = Found{full, *size};
          return entry->second;
        }
      }
    }
  }
  return entry->second;
}

std::optional<UnitResolver::Found> UnitResolver::InPath(
    std::string_view holder, std::string_view path) {
  std::string written = NormalPath(path);
  std::string full =
      Absolute(written)
          ? written
          : NormalPath(std::string(DirectoryPart(NormalPath(holder))) + written);
  std::string in(DirectoryPart(full));
  std::optional<double> size = directories_.Find(in, BasePart(full));
  if (!size) return std::nullopt;
  return Found{full, *size};
}

void UnitResolver::Queue(const Found& file, std::vector<ScanEntry>& round) {
  if (by_path_of_file_.contains(file.path) || !queued_.insert(file.path).second) {
    return;
  }
  std::string name = by_path_ ? file.path : RelativePath(name_base_, file.path);
  round.push_back(ScanEntry{file.path, std::move(name), file.size});
}

bool UnitResolver::Seek(const std::string& name, std::vector<ScanEntry>& round) {
  std::string folded = FoldedName(name);
  if (declared_.contains(folded) || expected_.contains(folded)) return true;
  if (!looked_up_.insert(folded).second) return false;
  if (std::any_of(excludes_.begin(), excludes_.end(),
                  [&](const std::string& p) { return NameMatches(p, name); })) {
    return false;
  }
  std::optional<Found> found = OnUnitPath(name);
  if (!found) return false;
  Queue(*found, round);
  expected_.insert(std::move(folded));
  return true;
}

void UnitResolver::Discover(std::string_view name,
                            std::vector<ScanEntry>& round) {
  if (Seek(std::string(name), round)) return;
  for (const std::string& scope : scopes_) {
    if (Seek(scope + "." + std::string(name), round)) return;
  }
}

std::vector<ScanEntry> UnitResolver::NextRound() {
  size_t from = noted_;
  NoteFiles();
  std::vector<ScanEntry> round;
  for (size_t file = from; file < facts_.size(); ++file) {
    const SourceRecord& record = facts_[file];
    for (const SourceUse& use : record.uses) {
      if (use.kind == NameKind::include) {
        const std::optional<Found>& found = Include(record.path, use.name);
        if (found) Queue(*found, round);
        continue;
      }
      if (!use.in_path.empty()) {
        if (std::optional<Found> found = InPath(record.path, use.in_path)) {
          Queue(*found, round);
          expected_.insert(FoldedName(use.name));
          continue;
        }
      }
      Discover(use.name, round);
    }
  }
  return round;
}

FileId UnitResolver::Declaring(std::string_view name) const {
  auto found = declared_.find(FoldedName(name));
  return found == declared_.end() ? kNoId : found->second;
}

void UnitResolver::Resolve() {
  NoteFiles();
  auto read = [&](const std::string& path) {
    auto found = by_path_of_file_.find(path);
    return found == by_path_of_file_.end() ? kNoId : found->second;
  };
  for (SourceRecord& record : facts_) {
    for (SourceUse& use : record.uses) {
      if (use.kind == NameKind::include) {
        const std::optional<Found>& found = Include(record.path, use.name);
        use.resolved = found ? read(found->path) : kNoId;
        continue;
      }
      use.resolved = kNoId;
      if (!use.in_path.empty()) {
        std::optional<Found> found = InPath(record.path, use.in_path);
        FileId file = found ? read(found->path) : kNoId;
        if (file != kNoId && facts_[file].kind != UnitKind::external &&
            FoldedName(facts_[file].unit) == FoldedName(use.name)) {
          use.resolved = file;
          continue;
        }
      }
      use.resolved = Declaring(use.name);
      for (size_t scope = 0; use.resolved == kNoId && scope < scopes_.size();
           ++scope) {
        use.resolved = Declaring(scopes_[scope] + "." + use.name);
      }
    }
  }
}
