// The modern reading of one source file, as today's Free Pascal and Delphi
// compilers read it: "//", "{ }" and "(* *)" comments (nested in Free
// Pascal's own modes), string literals that end at their quote or at the
// end of the line, include directives ({$I name}, {$INCLUDE 'name'},
// (*$I name*)), every branch of every conditional read with the uses
// clause standing in each where it stood at the conditional's start, and
// uses clauses of dotted names with "in 'path'" kept, ended by ";" or a
// reserved word. A package's "requires" and "contains" clauses are read
// as uses clauses are.
//
// Besides the names, the reading finds what the file declares (the header
// it begins with, if any), the section each name stands in, and the line
// of each.
//
// Under one configuration (ModernConfiguration) the directives are
// evaluated as the compiler evaluates them: a branch not taken is passed
// over as if it were not there (only its comments, strings and directives
// are followed, for their nesting), a branch taken is read, and a branch
// that cannot be decided is read as every branch is without one, what is
// found there marked conditional. Modes ({$MODE}, the configuration's)
// decide the nesting of comments only where the text is read.
#pragma once

#include <string>
#include <string_view>

#include "scan/modern_source.h"

// Reads `text` into `source` (afresh): every branch of every conditional
// when `configuration` is null, else as that configuration reads it.
// Names, the header's and the in paths are views into `text` (or into
// `source.included`). The units every unit uses implicitly (System,
// SysInit) are left out. `path` names the file for its includes.
void ReadModernSource(std::string_view text, ModernSource& source,
                      const ModernConfiguration* configuration = nullptr,
                      std::string_view path = {});

// Unit names compare without regard to ASCII case; the key under which a
// name is kept says which kind of name it is too. Writes into `key`.
void ModernKey(NameKind kind, std::string_view name, std::string& key);
