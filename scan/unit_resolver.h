// What each name of the modern reading names, found the way the compilers
// look for it:
// - a unit with "in 'path'": that file, relative to the directory of the
//   file that says it, when it declares the unit;
// - else a read file that declares the unit (names without regard to
//   ASCII case, dotted names whole; the first in scan order);
// - else a file on the unit path: in each directory in turn NAME.pas,
//   NAME.pp, NAME.p with the name in its own case, then in lower case,
//   then the whole file name in upper case;
// - a name not found as written is looked up the same way behind each
//   unit scope in turn (System.NAME, then Vcl.NAME);
// - an include: in the directory of the file that holds the directive,
//   then in each directory of the include path, then in the directory of
//   the run's first file; the name in its own case, then in lower case; a
//   name without an extension also with .inc, .pp and .pas after it, and
//   a name that begins with "*" with the holder's name before its
//   extension.
// Files found this way that the scan has not read are read too, in rounds
// (NextRound), and what they name is looked up in turn; once every round
// is read, Resolve fills in each use's file. Nothing is opened but the
// directories and files those rules name: each directory is listed once,
// and every lookup after that is a hash lookup.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graph/source_facts.h"
#include "scan/directory_cache.h"
#include "scan/file_search.h"

struct ResolveSettings {
  std::vector<std::string> unit_path;     // directories, in order
  std::vector<std::string> include_path;  // directories, in order
  std::vector<std::string> scopes;        // unit scope names, in order
  // Name patterns left out of the run: no file is read for such a name.
  std::vector<std::string> excludes;
};

class UnitResolver {
 public:
  UnitResolver(const ResolveSettings& settings, SourceFacts& facts);

  // The files that the files committed since the last call name and that
  // are not read yet, in the order their first uses came. A file read this
  // way is named by its path, relative to the directory the run's other
  // names are relative to. Empty when there is nothing more to read.
  std::vector<ScanEntry> NextRound();

  // Fills in every use's `resolved` in the facts.
  void Resolve();

 private:
  // A file found: its plain path and size.
  struct Found {
    std::string path;
    double size = 0;
  };
  std::optional<Found> OnUnitPath(std::string_view name);
  const std::optional<Found>& Include(std::string_view holder,
                                      std::string_view name);
  std::optional<Found> InPath(std::string_view holder, std::string_view path);
  void Queue(const Found& file, std::vector<ScanEntry>& round);
  void NoteFiles();
  // Looks `name` up as written and behind each scope for discovery:
  // queues a file of the unit path when no read or queued file declares it.
  void Discover(std::string_view name, std::vector<ScanEntry>& round);
  bool Seek(const std::string& name, std::vector<ScanEntry>& round);
  FileId Declaring(std::string_view name) const;

  std::vector<std::string> unit_path_, include_path_, scopes_, excludes_;
  SourceFacts& facts_;
  DirectoryCache directories_;
  size_t noted_ = 0;  // files whose path and declaration are noted
  std::string first_directory_;
  // How the run names its files: below this directory, when it names them
  // so; by their path when `by_path`.
  std::string name_base_;
  bool by_path_ = true;
  std::unordered_map<std::string, FileId> by_path_of_file_;  // plain paths
  std::unordered_set<std::string> queued_;                   // plain paths
  // Folded unit names declared by read files (the first file), and those
  // that a queued file is expected to declare.
  std::unordered_map<std::string, FileId> declared_;
  std::unordered_set<std::string> expected_;
  std::unordered_set<std::string> looked_up_;  // folded, on the unit path
  // Each include's lookup, by holder directory and name.
  std::unordered_map<std::string, std::optional<Found>> includes_;
};
