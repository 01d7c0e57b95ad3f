// The lines that name one use of the unit graph, as the reports of the
// analyses write them: where it is written, then what it says,
//
//   src/a.pas:3  A interface uses B
//   main.pas:4   Main uses A
//   pkg.dpk:6    Pkg contains A
//
// the locations of a block padded to one width. A control character in a
// name is shown as the glyph code page 437 has for it, so that every line
// stays one line.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "graph/source_facts.h"
#include "graph/unit_graph.h"

// The text with each control character as its code page 437 glyph,
// appended to `out`, or as a string.
void AppendShownText(std::string& out, std::string_view text);
std::string ShownText(std::string_view text);

// "A interface uses B", "Main uses A", "Pkg requires B": the words of a
// use by `user` of `used` in `section`, the names as they are given.
std::string UseWords(std::string_view user, UseSection section,
                     std::string_view used);

// "file:line" of the use, or "(no file)" for one the compiler adds.
std::string UseLocation(const UnitGraph& graph, EdgeId use);

// One line for each use, behind `indent`, the locations padded to the
// widest of them.
void AppendUseLines(std::string& out, const UnitGraph& graph,
                    std::span<const EdgeId> uses, std::string_view indent);
