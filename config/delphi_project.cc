// Delphi's .dproj, an MSBuild file: its <PropertyGroup> elements are taken
// in order, each when its Condition holds, and each property in them sets
// its value with the "$(NAME)" of the properties before it expanded, as
// MSBuild evaluates them. The IDE's usual groups (Base, Base_Win32, Cfg_1,
// Cfg_1_Win64, ...) then give the options of the configuration and the
// platform asked for, which set $(Config) and $(Platform) before the file
// does (the file's own defaults otherwise).
//
// The settings are MainSource, DCC_UnitSearchPath, DCC_IncludePath,
// DCC_Define and DCC_Namespace; the project's files are its DCCReference
// items.
#include <map>

#include "config/ascii_text.h"
#include "config/msbuild_condition.h"
#include "config/project_file.h"
#include "config/project_text.h"

namespace {

struct Property {
  std::string value;
  uint32_t line = 0;
};

// Properties by lower-case name (MSBuild's names know no case).
using Properties = std::map<std::string, Property>;

PropertyValue ValueOf(const Properties& properties) {
  return [&properties](std::string_view name) {
    auto found = properties.find(AsciiLower(name));
    return found == properties.end() ? std::string() : found->second.value;
  };
}

// A value with the properties set so far expanded. A property not set is
// empty when it is the one being set (the idiom "X;$(X)" that appends to
// what came before), and left as "$(NAME)" otherwise, so that a path
// naming it is reported.
std::string ExpandValue(std::string_view text, std::string_view self,
                        const Properties& properties) {
  return ExpandMacros(
      text,
      [&](std::string_view name) -> std::optional<std::string> {
        auto found = properties.find(AsciiLower(name));
        if (found != properties.end()) return found->second.value;
        if (AsciiLower(name) == AsciiLower(self)) return std::string();
        return std::nullopt;
      },
      nullptr);
}

bool Holds(const pugi::xml_node& node, const Properties& properties) {
  return EvaluateMsBuildCondition(node.attribute("Condition").value(),
                                  ValueOf(properties));
}

}  // namespace

bool ReadDelphiProject(std::string_view text, std::string_view file_name,
                       const ProjectChoice& choice, ProjectSettings& settings,
                       std::vector<ConfigError>& errors) {
  XmlText xml;
  if (!ParseXml(text, file_name, "Project", xml, errors)) return false;
  pugi::xml_node project = xml.document.document_element();

  Properties properties;
  if (!choice.platform.empty()) {
    std::string platform = AsciiLower(choice.platform);
    if (platform != "win32" && platform != "win64") {
      errors.push_back({std::string(file_name), 0,
                        "no platform \"" + choice.platform +
                            "\" (known: Win32, Win64)"});
      return false;
    }
    properties["platform"] = {platform == "win32" ? "Win32" : "Win64", 0};
  }
  if (!choice.config.empty()) properties["config"] = {choice.config, 0};

  std::vector<std::string> configurations;
  for (pugi::xml_node group : project.children()) {
    std::string_view kind = group.name();
    if (kind == "ItemGroup") {
      for (pugi::xml_node item : group.children()) {
        std::string_view name = item.name();
        if (name == "BuildConfiguration") {
          configurations.emplace_back(item.attribute("Include").value());
        } else if (name == "DCCReference" && Holds(item, properties)) {
          settings.files.push_back(SlashPath(ExpandValue(
              item.attribute("Include").value(), "", properties)));
        }
      }
      continue;
    }
    if (kind != "PropertyGroup" || !Holds(group, properties)) continue;
    for (pugi::xml_node element : group.children()) {
      if (element.type() != pugi::node_element || !Holds(element, properties)) {
        continue;
      }
      properties[AsciiLower(element.name())] = {
          ExpandValue(element.child_value(), element.name(), properties),
          NodeLine(xml, element)};
    }
  }

  if (!choice.config.empty() && !configurations.empty()) {
    bool known = false;
    std::string names;
    for (const std::string& name : configurations) {
      known = known || AsciiLower(name) == AsciiLower(choice.config);
      if (!names.empty()) names += ", ";
      names += name;
    }
    if (!known) {
      errors.push_back({std::string(file_name), 0,
                        "no configuration \"" + choice.config +
                            "\" (known: " + names + ")"});
      return false;
    }
  }

  auto value = [&](std::string_view name) -> const Property& {
    static const Property kNone;
    auto found = properties.find(AsciiLower(name));
    return found == properties.end() ? kNone : found->second;
  };
  // What is left of a property's value is its own; names still unknown
  // are reported with the path that holds them.
  MacroLookup none = [](std::string_view) { return std::nullopt; };
  settings.main_source = SlashPath(value("MainSource").value);
  const Property& units = value("DCC_UnitSearchPath");
  AddPaths(units.value, none, "unit path", file_name, units.line,
           settings.unit_paths, settings.warnings);
  const Property& includes = value("DCC_IncludePath");
  AddPaths(includes.value, none, "include path", file_name, includes.line,
           settings.include_paths, settings.warnings);
  for (auto [name, list] : {std::pair{"DCC_Define", &settings.defines},
                            std::pair{"DCC_Namespace", &settings.scopes}}) {
    const Property& names = value(name);
    for (std::string& entry : SplitList(names.value)) {
      if (entry.find("$(") == std::string::npos) {
        list->push_back(std::move(entry));
      } else {
        settings.warnings.push_back(
            {std::string(file_name), names.line,
             "\"" + entry + "\" in " + name + " names a property not "
             "known here: it is left out"});
      }
    }
  }
  return true;
}
