// The unit graph: a node for each unit, program, library or package (and
// for each name that no read file declares), an edge for each use of one
// unit by another, with the section it stands in and the file and line of
// the used name. Built once by GraphBuilder into adjacency arrays, so that
// every analysis walks the uses of a unit, or its users, in one pass.
//
// Identities after the build: units are numbered in the order of their
// folded names (so a smaller id is a smaller name, and every tie broken by
// id is broken by name, whatever order the scan met them in); edges in the
// order of (user, used unit, section, order of arrival). The edges of one
// user are therefore contiguous, and so are parallel edges: A using B in
// both sections is two edges, side by side, the interface use first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using UnitId = uint32_t;
using EdgeId = uint32_t;
using FileId = uint32_t;
inline constexpr uint32_t kNoId = UINT32_MAX;  // no unit, edge or file

// `external`: a name that is used but declared by no read file.
enum class UnitKind : uint8_t { unit, program, library, package, external };

// Where a use stands: a unit's interface or implementation uses, a program's
// or library's uses, a package's contains or requires, or a use the
// compiler adds of itself.
enum class UseSection : uint8_t {
  interface_,
  implementation,
  program_uses,
  contains,
  requires_,
  implicit,
};
inline constexpr int kSectionCount = 6;

// A set of sections, for analyses that follow only some uses.
using SectionMask = uint8_t;
constexpr SectionMask SectionBit(UseSection section) {
  return static_cast<SectionMask>(1u << static_cast<unsigned>(section));
}
inline constexpr SectionMask kAllSections = (1u << kSectionCount) - 1;
inline constexpr SectionMask kInterfaceOnly =
    SectionBit(UseSection::interface_);

struct UnitNode {
  std::string name;  // as first written
  std::string key;   // the name with ASCII letters in lower case
  UnitKind kind = UnitKind::external;
  FileId file = kNoId;  // the file that declares it
};

struct UseEdge {
  UnitId from = 0;  // the user
  UnitId to = 0;    // the unit it uses
  UseSection section = UseSection::interface_;
  FileId file = kNoId;  // where the used name is written
  uint32_t line = 0;
};

// One use seen from the unit used: the user and the section at hand, so
// that a walk backwards need not look the edge up.
struct IncomingUse {
  UnitId from = 0;
  EdgeId edge = 0;
  UseSection section = UseSection::interface_;
};

struct UnitGraph {
  std::vector<std::string> files;
  std::vector<UnitNode> units;
  std::vector<UseEdge> edges;  // grouped by user, see above
  // The uses of unit u are edges[out_begin[u] .. out_begin[u + 1]).
  std::vector<uint32_t> out_begin;
  // The uses of unit u by others: incoming[in_begin[u] .. in_begin[u + 1]),
  // in edge order, i.e. by (user, section).
  std::vector<uint32_t> in_begin;
  std::vector<IncomingUse> incoming;

  size_t UnitCount() const { return units.size(); }
  std::span<const UseEdge> UsesOf(UnitId unit) const {
    return {edges.data() + out_begin[unit], edges.data() + out_begin[unit + 1]};
  }
  std::span<const IncomingUse> UsersOf(UnitId unit) const {
    return {incoming.data() + in_begin[unit],
            incoming.data() + in_begin[unit + 1]};
  }
  // The unit of that name, without regard to ASCII case, or kNoId.
  UnitId Find(std::string_view name) const;
};

// The name with ASCII letters in lower case: how unit names are compared.
std::string FoldedName(std::string_view name);

// Collects units, files and uses in any order and builds the graph. The ids
// it hands out are its own: the built graph numbers units and edges anew
// (find a unit there with UnitGraph::Find).
class GraphBuilder {
 public:
  // The unit of that name (without regard to ASCII case), made on first
  // mention with its name as written then, and external until declared.
  UnitId Unit(std::string_view name);
  // A node of its own for a program or library of `name` declared in
  // `file` when another file declares that name already: no use names a
  // program, and each is a root of its own. Its key is the folded name, a
  // NUL and the file's number, which no name has; Find takes that key.
  UnitId Root(std::string_view name, FileId file);
  // Records that `file` declares `unit` as `kind`. The first declaration
  // stands; a later one is refused (false), so the caller can report it.
  bool Declare(UnitId unit, UnitKind kind, FileId file);
  FileId File(std::string_view path);
  void Use(UnitId from, UnitId to, UseSection section, FileId file,
           uint32_t line);
  // Room for `uses` uses in all, for a caller that knows about how many
  // come: taken once instead of grown step by step.
  void ReserveUses(size_t uses) { edges_.reserve(uses); }
  // `built_ids`, when given, receives the built graph's id of each unit
  // by the id this builder handed out.
  UnitGraph Build(std::vector<UnitId>* built_ids = nullptr) &&;

 private:
  struct Slot {
    UnitId unit = kNoId;  // kNoId: empty
    uint32_t hash = 0;    // of the unit's key, so most probes need no key
  };
  Slot& Find(std::string_view key, uint32_t hash);
  void Grow();
  // The unit of key `folded_`, made with `name` when new.
  UnitId Insert(std::string_view name);

  std::vector<UnitNode> units_;
  std::vector<uint32_t> hashes_;  // of each unit's key
  // An open-addressed table of units by folded name, never more than half
  // full; the keys are those of units_.
  std::vector<Slot> slots_;
  std::vector<std::string> files_;
  std::unordered_map<std::string, FileId> file_ids_;
  std::vector<UseEdge> edges_;
  std::string folded_;  // the name being looked up, folded
};
