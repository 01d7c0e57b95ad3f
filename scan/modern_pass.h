// The state of the modern reading's one pass over a file, shared by the
// pass itself (modern_scanner.cc) and what a configuration adds to it
// (modern_configured.cc, modern_explain.cc), with the two steps that both
// take: counting lines and recording a name.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "config/directives.h"
#include "scan/modern_branches.h"
#include "scan/modern_directive.h"
#include "scan/modern_source.h"
#include "scan/modern_stops.h"

// Where the pass stands before the file's body: at its first word, which
// may be a header's, or at the header's name.
enum class Expect : uint8_t { keyword, name, body };

struct ModernPass {
  ModernPass(const char* text_begin, const char* text_end, ModernSource& source)
      : begin(text_begin),
        end(text_end),
        out(source),
        region_end(text_begin),
        line_at(text_begin) {}

  const char* begin;
  const char* end;
  ModernSource& out;
  // Just past the last comment, directive or string literal: looking back
  // from a word never goes into one.
  const char* region_end;
  ClauseState clause = ClauseState::outside;
  BranchStack branches;
  // Comments nest, after {$MODE FPC}, {$MODE OBJFPC} or the mode switch.
  bool nested = false;
  Expect expect = Expect::keyword;
  UnitKind header = UnitKind::external;
  Watch watch = Watch::none;
  // The file's section here, and the open clause's.
  UseSection section = UseSection::interface_;
  bool own_section = false;
  UseSection clause_section = UseSection::interface_;
  bool clause_own = false;
  // The clause's last unit recorded, which an "in" path belongs to, or
  // kNone.
  static constexpr size_t kNone = SIZE_MAX;
  size_t last_unit = kNone;
  // The line at `line_at`, which follows the names found.
  const char* line_at;
  uint32_t line = 1;
  // Under a configuration, its directive machine, and the reading of the
  // text at hand; null, and every branch read, without one.
  DirectiveState* directives = nullptr;
  BranchState reading = BranchState::taken;
  // The units the compiler adds by itself are still to be named.
  bool implicit_due = false;
  const ModernConfiguration* configuration = nullptr;
  // Following includes: the paths of the file and of the includes being
  // read in place, outermost first; and inside one, the line of the
  // outermost directive, which the names found there are given.
  std::vector<std::string> chain;
  uint32_t include_line = 0;
  // The pass over a text, which an include read in place goes through
  // (set by the reading that makes the pass).
  void (*read_text)(ModernPass& pass) = nullptr;
  // Explaining: for each branch record of the machine, where its directive
  // and the directive that ends it stand in the file's own text (bytes
  // from `begin`); kNoSpan for the records of an include's text.
  static constexpr size_t kNoSpan = SIZE_MAX;
  std::vector<std::pair<size_t, size_t>> spans;
  const char* own_begin = nullptr;
};

// The line of `at`, counted on from the last one asked for.
uint32_t LineAt(ModernPass& pass, const char* at);
// Records a name found at `at` where the clause or the section stands.
void Record(ModernPass& pass, NameKind kind, std::string_view name, const char* at);
