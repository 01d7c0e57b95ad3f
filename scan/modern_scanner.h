// The modern reading of one source file, as today's Free Pascal and Delphi
// compilers read it: "//", "{ }" and "(* *)" comments (nested in Free
// Pascal's own modes), string literals that end at their quote or at the
// end of the line, include directives ({$I name}, {$INCLUDE 'name'},
// (*$I name*)), every branch of every conditional read with the uses
// clause standing in each where it stood at the conditional's start, and
// uses clauses of dotted names with "in 'path'" skipped, ended by ";" or
// a reserved word.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/usage_store.h"

// Calls `found` for every unit name of every uses clause and every include
// file name, in text order, each as written (views into `text`). The units
// every unit uses implicitly (System, SysInit) are left out.
void ReadModernSource(
    std::string_view text,
    const std::function<void(NameKind kind, std::string_view name)>& found);

// Unit names compare without regard to ASCII case; the key under which a
// name is kept says which kind of name it is too. Writes into `key`.
void ModernKey(NameKind kind, std::string_view name, std::string& key);

// Records every name of the file's text under the file's name, names kept
// under their keys and shown as first written.
void RecordModernSource(std::string_view file_name, std::string_view text);

// The names of a text as ReadModernSource finds them, for a worker that
// reads the file beforehand; and recording them, as RecordModernSource
// would.
using ModernNames = std::vector<std::pair<NameKind, std::string_view>>;
void FindModernNames(std::string_view text, ModernNames& names);
void RecordModernNames(std::string_view file_name, const ModernNames& names);
