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
// - an include: by the include lookup (scan/include_lookup.h), from the
//   file that holds the directive (for one in an include that a
//   configuration read in place, that include), the run's first
//   directory being the directory of its first file.
// Files found this way that the scan has not read are read too, in rounds
// (NextRound), and what they name is looked up in turn; once every round
// is read, Resolve fills in each use's file. As the scan commits the files
// (Committed), while it waits for the files read ahead, each is noted and
// each include whose first place to look holds a file read already is
// resolved: the scan's directory search runs then, and no other search
// may, so the rest waits for the round's end. Nothing is opened but the
// directories and files those rules name: each directory is listed once,
// and every lookup after that is a hash lookup.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graph/source_facts.h"
#include "scan/directory_cache.h"
#include "scan/file_search.h"
#include "scan/include_lookup.h"
#include "scan/name_table.h"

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
  // Notes the files committed since the last call, and resolves the
  // includes whose first place holds a file read.
  void Committed();

  // Fills in every use's `resolved` in the facts.
  void Resolve();

 private:
  // A file found: a file read, or one to read with its plain path and
  // size.
  struct Found {
    FileId file = kNoId;
    std::string path;  // when not read
    double size = 0;
  };
  std::optional<Found> OnUnitPath(std::string_view name);
  const std::optional<Found>& Include(std::string_view holder_path,
                                      std::string_view name);
  FileId ReadInFirstPlace(std::string_view holder, std::string_view name);
  // The plain path of the file that holds an include directive of `file`:
  // the file, or the include a configuration read in place that holds it.
  std::string_view HolderOf(FileId file, const SourceUse& use);
  std::optional<Found> InPath(FileId holder, std::string_view path);
  // The file `name` in `directory` (plain): a file read, which needs no
  // listing, or one the directory's listing holds.
  std::optional<Found> Exists(std::string_view directory,
                              std::string_view name);
  FileId FileOf(const Found& found) const;
  void Queue(const Found& file, std::vector<ScanEntry>& round);
  void NoteFiles();
  // Looks `name` up as written and behind each scope for discovery:
  // queues a file of the unit path when no read or queued file declares it.
  void Discover(std::string_view name, std::vector<ScanEntry>& round);
  bool Seek(std::string_view name, std::vector<ScanEntry>& round);
  FileId Declaring(std::string_view name);
  // `name` folded into `folded_`, which is kept from one name to the next.
  const std::string& Folded(std::string_view name);
  // The folded names of the unit uses among `uses`, one after the other in
  // `batch_keys_`, each with its end there and its hash in `batch_`; their
  // slots and entries in `declared_` are asked for ahead.
  void FoldBatch(const std::vector<SourceUse>& uses);

  std::vector<std::string> unit_path_, scopes_, excludes_;
  IncludePlaces places_;  // the include path's and the first directory
  SourceFacts& facts_;
  DirectoryCache directories_;
  size_t noted_ = 0;  // files whose path and declaration are noted
  size_t included_ = 0;  // files whose includes were tried in first place
  size_t rounded_ = 0;   // files whose names are looked up
  std::vector<std::string> plain_paths_;  // of the files noted
  std::string first_directory_;
  // How the run names its files: below this directory, when it names them
  // so; by their path when `by_path`.
  std::string name_base_;
  bool by_path_ = true;
  NameTable by_path_of_file_;  // plain paths of the files read
  NameTable queued_;           // plain paths of the files to read
  // Folded unit names declared by read files (the first file), and those
  // that a queued file is expected to declare.
  NameTable declared_;
  NameTable expected_;
  NameTable looked_up_;  // folded, on the unit path
  // Each include's lookup, by holder directory (or path) and name: its
  // index in `includes_`, whose entries stay where they are.
  NameTable include_index_;
  std::deque<std::optional<Found>> includes_;
  std::string folded_, key_, scoped_, holder_;
  std::string batch_keys_;
  std::vector<std::pair<size_t, uint64_t>> batch_;
};
