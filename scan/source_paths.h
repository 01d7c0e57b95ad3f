// Paths as resolution joins and compares them: written with "/" ("\" is
// taken as "/", as the compilers take it), "." segments and doubled
// separators dropped, and a segment followed by ".." dropped with it, so
// that two spellings of one path compare equal. Purely textual: links
// are not followed, and a path that climbs through ".." is a path like
// any other.
#pragma once

#include <string>
#include <string_view>

// `path` in its plain form. A directory keeps its final "/"; the current
// directory is "". An absolute path keeps its leading "/".
std::string NormalPath(std::string_view path);

// The directory part of a plain path, with its final "/", or "".
std::string_view DirectoryPart(std::string_view path);
// What follows the directory part.
std::string_view BasePart(std::string_view path);

// `path` (plain) as seen from `directory` (plain, "" or ending in "/"):
// what follows it when the path lies below it, else the way up with ".."
// and down again when both are relative or both absolute and the
// directory holds no ".."; otherwise the path itself.
std::string RelativePath(std::string_view directory, std::string_view path);
