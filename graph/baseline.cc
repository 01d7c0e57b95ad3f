// Baseline comparison through one hash table of the baseline's keys.
#include "graph/baseline.h"

#include <algorithm>
#include <unordered_map>

#include "graph/unit_graph.h"

namespace {

// The rule and the folded subject, with a NUL between (neither holds one).
std::string MatchKey(const std::string& rule, const std::string& subject) {
  std::string key = rule;
  // Without the separator, rule "ab" with subject "c" and rule "a" with subject "bc" would share
  // one key.
  key.push_back('\0');
  key += FoldedName(subject);
  return key;
}

}  // namespace

std::vector<BaselineKey> BaselineKeysOf(std::span<const Violation> violations) {
  std::vector<BaselineKey> entries;
  for (const Violation& violation : violations) {
    entries.push_back(BaselineKey{violation.rule, violation.subject});
  }
  auto order = [](const BaselineKey& a, const BaselineKey& b) {
    return a.rule != b.rule ? a.rule < b.rule : a.subject < b.subject;
  };
  // Must come before the erase: std::unique drops only neighbouring repeats.
  std::sort(entries.begin(), entries.end(), order);
  // Equality here is exact, so "Foo" and "FOO" under one rule stay two entries, though
  // CompareWithBaseline gives them one key.
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const BaselineKey& a, const BaselineKey& b) {
                              return a.rule == b.rule && a.subject == b.subject;
                            }),
                entries.end());
  return entries;
}

BaselineComparison CompareWithBaseline(std::span<const Violation> violations,
                                       std::span<const BaselineKey> baseline) {
  // Each key holds a list of indices, because baseline entries may repeat or differ only in the
  // subject's case.
  std::unordered_map<std::string, std::vector<size_t>> entries;
  for (size_t at = 0; at < baseline.size(); ++at) {
    entries[MatchKey(baseline[at].rule, baseline[at].subject)].push_back(at);
  }
  std::vector<uint8_t> matched(baseline.size(), 0);
  BaselineComparison comparison;
  for (size_t at = 0; at < violations.size(); ++at) {
    auto found =
        entries.find(MatchKey(violations[at].rule, violations[at].subject));
    if (found == entries.end()) {
      comparison.fresh.push_back(at);
      continue;
    }
    comparison.ignored.push_back(at);
    // One violation accounts for every entry under its key: with "Foo" at 0 and "FOO" at 1, a
    // violation on "foo" marks both, and neither is stale.
    for (size_t entry : found->second) matched[entry] = 1;
  }
  // Going by index, not through the hash table, keeps `stale` ascending.
  for (size_t at = 0; at < baseline.size(); ++at) {
    if (!matched[at]) comparison.stale.push_back(at);
  }
  return comparison;
}
