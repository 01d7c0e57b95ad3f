// What the modern reading makes of one source file, and the configuration
// it reads under: plain records, shared by the reading's pass, what a
// configuration adds to it, and whoever takes its results.
#pragma once

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/directives.h"
#include "graph/unit_graph.h"
#include "platform/read_whole.h"
#include "store/usage_store.h"

// The file's header: `unit`, `program`, `library` or `package` and its
// (dotted) name as the first words of the text (comments and directives
// aside). UnitKind::external, with no name, when the file has none: an
// include or a fragment.
struct ModernHeader {
  UnitKind kind = UnitKind::external;
  std::string_view name;
};

// One unit of a uses clause or one include file, with where it stands.
struct ModernName {
  NameKind kind = NameKind::unit;
  // A unit's interface or implementation (a unit's uses before the word
  // "implementation" are its interface's), a program's or library's uses,
  // a package's requires or contains. A name of a file without a header
  // before any "implementation" stands in no section of its own: it has
  // `own_section` false and takes the section of whatever includes the
  // file. An include inside a clause takes the clause's section.
  UseSection section = UseSection::interface_;
  bool own_section = true;
  uint32_t line = 0;  // of the name; of the directive for an include
  std::string_view name;  // as written
  // A unit's "in 'path'": the string's text between its quotes (the first
  // string after "in", when conditionals give several); data() is null
  // when the unit has none.
  std::string_view in_path;
  // Found in a branch that the configuration could not decide.
  bool conditional = false;
  // An include read in place: the names that follow it, up to its end,
  // are its text's.
  bool followed = false;
  // An include directive in the text of an include read in place: that
  // include's path. Empty: the file's own directive.
  std::string holder;
};

// An include file's text as read, shared by the readings that hold it.
using IncludeText = std::shared_ptr<const pc::FileBytes>;

struct ModernSource {
  ModernHeader header;
  std::vector<ModernName> names;  // in text order
  // Under a configuration that follows includes: the texts of the include
  // files read in place (the names found there are views into them), and
  // what could not be followed, one line each (a cycle of includes, or
  // nesting deeper than 64, with the chain of files).
  std::vector<IncludeText> included;
  std::vector<std::string> problems;
  // False when a reading ahead of the file's turn met an include that only
  // the turn can find: the reading is made again there.
  bool complete = true;
  // Under a configuration that explains a unit: for each use of it in the
  // file's own text (in any branch), a line with its line number and
  // whether it is read ("12: Windows: not read"), then a line for each branch around it with its directive and
  // why it is read or not.
  std::vector<std::string> explained;
};

// Finds the include file `name` that a directive of the file at `holder`
// names and gives its `text`, setting `path` to where it was found (the
// same file always the same path); false when there is none to read, or
// (reading ahead) when only the file's turn can tell.
using IncludeReader =
    std::function<bool(std::string_view holder, std::string_view name,
                       std::string& path, IncludeText& text)>;

// One configuration of the reading: the symbols every file starts from
// (the compiler's and the command line's; each file's own stand on them),
// whose reading of {$IF}, and the mode each file starts in ("" for none:
// comments do not nest until a {$MODE} says so).
//
// With `implicit`, a unit, program or library also names the units the
// compiler adds by itself, in section `implicit`, where its first clause
// opens (or at its end): System; ObjPas in Free Pascal's OBJFPC and
// DELPHI modes; SysInit for Delphi.
struct ModernConfiguration {
  const SymbolTable* symbols = nullptr;
  Dialect dialect = Dialect::free_pascal;
  std::string mode;
  bool implicit = false;
  // Each include that this finds is read in place, as the compiler reads
  // it: its defines and uses count for the file that includes it, and its
  // names take the line of the directive in that file. Null: none is.
  const IncludeReader* includes = nullptr;
  // The same for the read-ahead's workers, on any thread: a miss for what
  // only the file's turn can find (see `complete`).
  const IncludeReader* includes_ahead = nullptr;
  // Whether `includes_ahead` missed in the reading just made on this
  // thread (and forget it).
  std::function<bool()> take_miss{};
  // The unit whose uses are explained (see ModernSource); "" for none.
  std::string explain{};
  // The directive state every file starts from, made once for the run from
  // the fields above (StartDirectives on a table LayeredOn `symbols`);
  // null: made for each file.
  const DirectiveState* start = nullptr;
};
