// Where an include directive's file is, found the way the compiler looks
// for it. For the name as written, then (when it has no extension) with
// .inc, .pp and .pas after it: in the directory of the file that holds the
// directive, then in each directory of the include path, then in the
// directory of the run's first file; in each, the name in its own case,
// then in lower case. An absolute name is looked up as it is. A name whose
// file part begins with "*" stands for the holder's own name with the
// extension written ({$I *.inc}).
//
// The one lookup of the program: the configured reading follows the
// includes it finds, the unit graph resolves what it names, and both ask
// this, each with its own way to see whether a file is there.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct IncludePlaces {
  // Plain directories ("" or ending in "/"), in order.
  std::vector<std::string> include_path;
  std::string first_directory;
};

// Whether the plain path `path` is a file, as the caller sees it.
using IncludeThere = std::function<bool(const std::string& path)>;

// The plain path of the file that the directive `name`, held by the file
// at the plain path `holder`, includes: the first candidate that `there`
// takes; none when it takes none.
std::optional<std::string> LookUpInclude(std::string_view holder,
                                         std::string_view name,
                                         const IncludePlaces& places,
                                         const IncludeThere& there);

// The directories of a path as given ("lib", "lib/", "." or "") in their
// plain form.
std::vector<std::string> PlainDirectories(
    const std::vector<std::string>& given);
