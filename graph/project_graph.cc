// Building the unit graph of a run: the declarations first (the first of
// each name stands), then each unit's reading of its own file with the
// files it includes followed in place (each once a unit, so that a cycle
// of includes ends), then who uses what, the unresolved names and the
// orphans. Every pass reads the facts in order; a file included by several
// units is read once for each of them, as each of them has its text.
#include "graph/project_graph.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "graph/name_pattern.h"

namespace {

bool Excluded(std::span<const std::string> excludes, std::string_view name) {
  return std::any_of(
      excludes.begin(), excludes.end(),
      [&](const std::string& pattern) { return NameMatches(pattern, name); });
}

// The section a unit's own uses without a section of their own count in.
UseSection TopSection(UnitKind kind) {
  return kind == UnitKind::unit ? UseSection::interface_
                                : UseSection::program_uses;
}

struct Assembly {
  Assembly(const SourceFacts& all, std::span<const std::string> patterns)
      : facts(all), excludes(patterns) {}

  const SourceFacts& facts;
  std::span<const std::string> excludes;
  GraphBuilder builder;
  // By file: the declared unit stands (not excluded, not a duplicate).
  std::vector<bool> declares;
  std::vector<bool> excluded_file;
  std::vector<bool> read_by_unit;
  // Each declared unit's builder id with its file, and its credited uses
  // with builder ids, in declaration order.
  struct Reader {
    UnitId unit;
    FileId file;
    std::vector<CreditedUse> uses;
  };
  std::vector<Reader> readers;
  std::vector<Duplicate> duplicates;  // builder ids
  std::vector<std::optional<UseSection>> included_in;
  // By file: the builder id of the unit it declares, kLeftOut when the
  // unit is excluded, kNoId for a file that declares none.
  static constexpr UnitId kLeftOut = kNoId - 1;
  std::vector<UnitId> unit_of_file;

  UnitId Unit(std::string_view name) { return builder.Unit(name); }

  // The unit a use names: the unit its file declares, or an external unit
  // by the name as written; kNoId when it is left out.
  UnitId Target(const SourceUse& use) {
    if (Excluded(excludes, use.name)) return kNoId;
    if (use.resolved != kNoId) {
      const UnitId unit = unit_of_file[use.resolved];
      if (unit == kLeftOut) return kNoId;
      if (unit != kNoId) return unit;
    }
    return Unit(use.name);
  }

  void Declare() {
    declares.assign(facts.size(), false);
    excluded_file.assign(facts.size(), false);
    unit_of_file.assign(facts.size(), kNoId);
    // The graph's files are the run's, FileId for FileId (set after the
    // build): each use names its file by its index.
    for (FileId file = 0; file < facts.size(); ++file) {
      const SourceRecord& record = facts[file];
      if (record.kind == UnitKind::external) continue;
      if (Excluded(excludes, record.unit)) {
        excluded_file[file] = true;
        unit_of_file[file] = kLeftOut;
        continue;
      }
      UnitId unit = Unit(record.unit);
      // What a use that resolves to this file names (a root of its own
      // below is named by no use).
      unit_of_file[file] = unit;
      bool declared = builder.Declare(unit, record.kind, file);
      // Programs and libraries of one name are no duplicates: each is
      // built on its own, and its uses are kept.
      if (!declared && (record.kind == UnitKind::program ||
                        record.kind == UnitKind::library)) {
        unit = builder.Root(record.unit, file);
        declared = builder.Declare(unit, record.kind, file);
      }
      if (declared) {
        declares[file] = true;
        readers.push_back({unit, file, {}});
      } else {
        duplicates.push_back({unit, file});
      }
    }
  }

  // One unit's reading: its file's uses, and in place of each include
  // that was found the uses of the included file, once each.
  void Read(Reader& reader, std::vector<uint32_t>& stamp, uint32_t mark) {
    struct Frame {
      FileId file;
      uint32_t next;
      UseSection section;  // for uses without a section of their own
    };
    std::vector<Frame> stack{{reader.file, 0, TopSection(facts[reader.file].kind)}};
    stamp[reader.file] = mark;
    // Its own file's uses at least, taken in one piece.
    reader.uses.reserve(facts[reader.file].uses.size());
    while (!stack.empty()) {
      Frame& frame = stack.back();
      const SourceRecord& record = facts[frame.file];
      if (frame.next == record.uses.size()) {
        stack.pop_back();
        continue;
      }
      uint32_t index = frame.next++;
      const SourceUse& use = record.uses[index];
      UseRef at{frame.file, index};
      UseSection section = use.own_section ? use.section : frame.section;
      if (use.kind == NameKind::unit) {
        UnitId target = Target(use);
        if (target == kNoId) continue;
        reader.uses.push_back({at, section, target});
        builder.Use(reader.unit, target, section, frame.file, use.line);
        continue;
      }
      if (Excluded(excludes, use.name)) continue;
      reader.uses.push_back({at, section, kNoId});
      FileId included = use.resolved;
      // An include a configuration read in place: its uses are the
      // includer's own already.
      if (use.followed) continue;
      if (included == kNoId || stamp[included] == mark) continue;
      stamp[included] = mark;
      read_by_unit[included] = true;
      if (!included_in[included]) included_in[included] = section;
      stack.push_back({included, 0, section});  // `frame` is not used after
    }
  }

  void ReadAll() {
    // Every file's uses once: the uses of the graph but for includes read
    // by more than one unit.
    size_t uses = 0;
    for (const SourceRecord& record : facts) uses += record.uses.size();
    builder.ReserveUses(uses);
    read_by_unit.assign(facts.size(), false);
    included_in.assign(facts.size(), std::nullopt);
    std::vector<uint32_t> stamp(facts.size(), 0);
    uint32_t mark = 0;
    for (Reader& reader : readers) {
      read_by_unit[reader.file] = true;
      Read(reader, stamp, ++mark);
    }
  }
};

std::vector<UnresolvedName> Unresolved(const Assembly& assembly) {
  std::vector<UnresolvedName> names;
  std::unordered_map<std::string, size_t> index;  // by folded name
  const SourceFacts& facts = assembly.facts;
  for (FileId file = 0; file < facts.size(); ++file) {
    if (assembly.excluded_file[file]) continue;
    const std::vector<SourceUse>& uses = facts[file].uses;
    for (uint32_t at = 0; at < uses.size(); ++at) {
      const SourceUse& use = uses[at];
      if (use.kind != NameKind::unit || use.resolved != kNoId ||
          Excluded(assembly.excludes, use.name)) {
        continue;
      }
      auto [entry, added] = index.try_emplace(FoldedName(use.name), names.size());
      if (added) names.push_back({use.name, {}});
      names[entry->second].uses.push_back({file, at});
    }
  }
  // By folded name; names that fold alike are one name.
  std::vector<std::pair<std::string_view, size_t>> order;
  order.reserve(names.size());
  for (const auto& [folded, at] : index) order.emplace_back(folded, at);
  std::sort(order.begin(), order.end());
  std::vector<UnresolvedName> sorted;
  sorted.reserve(names.size());
  for (const auto& [folded, at] : order) sorted.push_back(std::move(names[at]));
  return sorted;
}

}  // namespace

ProjectGraph BuildProjectGraph(const SourceFacts& facts,
                               std::span<const std::string> excludes) {
  Assembly assembly(facts, excludes);
  assembly.Declare();
  assembly.ReadAll();
  ProjectGraph project;
  // Each builder id's unit in the graph, as the build numbered it.
  std::vector<UnitId> id;
  project.graph = std::move(assembly.builder).Build(&id);
  project.graph.files.reserve(facts.size());
  for (const SourceRecord& record : facts) project.graph.files.push_back(record.name);
  const UnitGraph& graph = project.graph;

  project.uses.resize(graph.UnitCount());
  for (Assembly::Reader& reader : assembly.readers) {
    for (CreditedUse& use : reader.uses) {
      if (use.unit != kNoId) use.unit = id[use.unit];
    }
    project.uses[id[reader.unit]] = std::move(reader.uses);
  }
  // Each unit's users counted first, so that each list is made once, at
  // its size, not grown step by step.
  std::vector<uint32_t> user_count(graph.UnitCount(), 0);
  for (const std::vector<CreditedUse>& uses : project.uses) {
    for (const CreditedUse& use : uses) {
      if (use.unit != kNoId) ++user_count[use.unit];
    }
  }
  project.users.resize(graph.UnitCount());
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    project.users[unit].reserve(user_count[unit]);
  }
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    for (const CreditedUse& use : project.uses[unit]) {
      if (use.unit != kNoId) {
        project.users[use.unit].push_back({unit, use.at, use.section});
      }
    }
  }
  // The files that no unit reads: their uses of the graph's units.
  for (FileId file = 0; file < facts.size(); ++file) {
    if (assembly.read_by_unit[file] || assembly.excluded_file[file]) continue;
    const std::vector<SourceUse>& uses = facts[file].uses;
    for (uint32_t at = 0; at < uses.size(); ++at) {
      const SourceUse& use = uses[at];
      if (use.kind != NameKind::unit || use.resolved == kNoId ||
          Excluded(excludes, use.name)) {
        continue;
      }
      const SourceRecord& target = facts[use.resolved];
      UnitId unit = graph.Find(target.unit);
      if (unit == kNoId || graph.units[unit].kind == UnitKind::external) {
        continue;
      }
      project.users[unit].push_back({kNoId, {file, at}, use.section});
    }
  }

  project.unresolved = Unresolved(assembly);
  for (Duplicate duplicate : assembly.duplicates) {
    project.duplicates.push_back({id[duplicate.unit], duplicate.file});
  }
  std::stable_sort(project.duplicates.begin(), project.duplicates.end(),
                   [](const Duplicate& a, const Duplicate& b) {
                     return a.unit < b.unit;
                   });
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    if (graph.units[unit].kind != UnitKind::unit) continue;
    const std::vector<UnitUser>& users = project.users[unit];
    bool used = std::any_of(users.begin(), users.end(), [&](const UnitUser& u) {
      return u.user != unit;
    });
    if (!used) project.orphans.push_back(unit);
  }
  project.included_in = std::move(assembly.included_in);
  return project;
}
