// What the project-file readers share: the XML document with the line of
// each of its nodes, "$(NAME)" macros, and the ";"-separated lists of paths
// and names that both IDEs write.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "config/config_error.h"

// The parsed text, and where each node of it stands.
struct XmlText {
  std::string_view text;
  pugi::xml_document document;
};

// Parses `text` into `xml`; false with an error at the line where the XML
// breaks, or where the root element is not `root`.
bool ParseXml(std::string_view text, std::string_view file_name,
              std::string_view root, XmlText& xml,
              std::vector<ConfigError>& errors);

// The line of `node` in the text.
uint32_t NodeLine(const XmlText& xml, const pugi::xml_node& node);

// A macro's value by its name, or nullopt for a macro not known.
using MacroLookup =
    std::function<std::optional<std::string>(std::string_view name)>;

// `text` with each "$(NAME)" replaced by its value; the names not known are
// added to `unknown` (when given) and left as they stand.
std::string ExpandMacros(std::string_view text, const MacroLookup& lookup,
                         std::vector<std::string>* unknown);

// The entries of a ";"-separated list, blanks around each trimmed, empty
// ones left out.
std::vector<std::string> SplitList(std::string_view text);

// A path as the project writes it, "\" as "/".
std::string SlashPath(std::string_view path);

// Adds the paths of a ";"-separated list to `paths`, macros expanded and
// slashes turned; a path naming a macro not known is left out with a
// warning at `line` that says which list it was in (`what`).
void AddPaths(std::string_view list, const MacroLookup& lookup,
              std::string_view what, std::string_view file_name,
              uint32_t line, std::vector<std::string>& paths,
              std::vector<ConfigError>& warnings);
