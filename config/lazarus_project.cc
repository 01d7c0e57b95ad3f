// Lazarus projects (.lpi) and packages (.lpk). Both keep their compiler
// options in a <CompilerOptions> element: search paths under <SearchPaths>
// (OtherUnitFiles, IncludeFiles, UnitOutputDirectory), the mode under
// <Parsing><SyntaxOptions><SyntaxMode>, and the defines as -d options in
// <Other><CustomOptions> (the <OtherDefines> list beside them only offers
// defines to the IDE's dialog; those checked there are in CustomOptions).
//
// A project's default build mode keeps its options in the top
// <CompilerOptions>; each other mode in <BuildModes><ItemN Name=...>. The
// main source is the unit <General><MainUnit> names (the first when not
// given) of <Units>. A package lists its files in <Files>.
//
// The IDE passes -MObjFPC when a build names no mode, so a file without
// <SyntaxMode> is read in mode objfpc.
#include "config/ascii_text.h"
#include "config/project_file.h"
#include "config/project_text.h"

namespace {

// The Value attribute of the element at `path` under `node`.
std::string_view ValueAt(const pugi::xml_node& node, const char* path) {
  return node.first_element_by_path(path).attribute("Value").value();
}

bool True(std::string_view text) { return SameWithoutCase(text, "true"); }

// The options of the command line the IDE passes in CustomOptions that say
// what the reading needs: -d, -u, -Fu, -Fi, -M and the -S mode letters.
void CustomOptions(std::string_view options, ProjectSettings& settings,
                   const MacroLookup& lookup, std::string_view file_name,
                   uint32_t line) {
  size_t i = 0;
  while (i < options.size()) {
    while (i < options.size() &&
           static_cast<unsigned char>(options[i]) <= ' ') {
      ++i;
    }
    size_t end = i;
    while (end < options.size() &&
           static_cast<unsigned char>(options[end]) > ' ') {
      ++end;
    }
    std::string_view option = options.substr(i, end - i);
    i = end;
    if (option.size() < 3 || option[0] != '-') continue;
    std::string_view rest = option.substr(2);
    switch (option[1]) {
      case 'd': {
        // fpc's -dNAME:=VALUE, kept as NAME=VALUE.
        std::string define(rest);
        size_t value = define.find(":=");
        if (value != std::string::npos) define.erase(value, 1);
        settings.defines.push_back(std::move(define));
        break;
      }
      case 'u': settings.undefines.emplace_back(rest); break;
      case 'M': settings.mode = AsciiLower(rest); break;
      case 'F':
        if (rest[0] == 'u' || rest[0] == 'i') {
          AddPaths(rest.substr(1), lookup,
                   rest[0] == 'u' ? "unit path" : "include path", file_name,
                   line, rest[0] == 'u' ? settings.unit_paths
                                        : settings.include_paths,
                   settings.warnings);
        }
        break;
      case 'S':
        // -S2 objfpc, -Sd delphi, -So tp, among other syntax letters.
        for (char letter : rest) {
          if (letter == '2') settings.mode = "objfpc";
          if (letter == 'd') settings.mode = "delphi";
          if (letter == 'o') settings.mode = "tp";
        }
        break;
      default: break;
    }
  }
}

struct Target {
  std::string os;
  std::string cpu;
};

Target SplitTarget(std::string_view target) {
  size_t dash = target.find('-');
  if (dash == std::string_view::npos) return {};
  return {AsciiLower(target.substr(0, dash)), AsciiLower(target.substr(dash + 1))};
}

// The macros of the IDE that follow from the target and the project's own
// directories; every other one is not known.
MacroLookup Macros(const Target& target, bool package,
                   const std::string* output) {
  return [target, package, output](
             std::string_view name) -> std::optional<std::string> {
    std::string key = AsciiLower(name);
    if (key == "targetos" && !target.os.empty()) return target.os;
    if (key == "targetcpu" && !target.cpu.empty()) return target.cpu;
    if (key == "srcos" && !target.os.empty()) {
      return target.os.starts_with("win") ? "win" : "unix";
    }
    if (key == (package ? "pkgdir" : "projpath")) return ".";
    if (key == (package ? "pkgoutdir" : "projoutdir") && output != nullptr) {
      return *output;
    }
    return std::nullopt;
  };
}

void ReadCompilerOptions(const XmlText& xml, const pugi::xml_node& options,
                         bool package, const ProjectChoice& choice,
                         std::string_view file_name,
                         ProjectSettings& settings) {
  Target target = SplitTarget(choice.target);
  pugi::xml_node paths = options.child("SearchPaths");
  // The output directory, for $(ProjOutDir): the project's directory when
  // the options name none, not known when it names a macro not known.
  std::string output = ".";
  bool output_known = true;
  if (pugi::xml_node out = paths.child("UnitOutputDirectory")) {
    std::vector<std::string> unknown;
    output = SlashPath(ExpandMacros(out.attribute("Value").value(),
                                    Macros(target, package, nullptr),
                                    &unknown));
    output_known = unknown.empty();
  }
  MacroLookup lookup =
      Macros(target, package, output_known ? &output : nullptr);
  AddPaths(ValueAt(paths, "OtherUnitFiles"), lookup, "unit path", file_name,
           NodeLine(xml, paths.child("OtherUnitFiles")), settings.unit_paths,
           settings.warnings);
  AddPaths(ValueAt(paths, "IncludeFiles"), lookup, "include path", file_name,
           NodeLine(xml, paths.child("IncludeFiles")), settings.include_paths,
           settings.warnings);
  std::string_view mode = ValueAt(options, "Parsing/SyntaxOptions/SyntaxMode");
  settings.mode = mode.empty() ? "objfpc" : AsciiLower(mode);
  pugi::xml_node custom = options.first_element_by_path("Other/CustomOptions");
  CustomOptions(custom.attribute("Value").value(), settings, lookup,
                file_name, NodeLine(xml, custom));
  pugi::xml_node conditionals = options.child("Conditionals");
  if (!std::string_view(conditionals.attribute("Value").value()).empty()) {
    settings.warnings.push_back(
        {std::string(file_name), NodeLine(xml, conditionals),
         "the IDE's Conditionals script is not run: the options it adds "
         "are left out"});
  }
}

// The compiler options of the build mode chosen by name (the default mode
// when none is named), or null with an error.
pugi::xml_node BuildModeOptions(const XmlText& xml,
                                const pugi::xml_node& config,
                                const ProjectChoice& choice,
                                std::string_view file_name,
                                std::vector<ConfigError>& errors) {
  pugi::xml_node top = config.child("CompilerOptions");
  if (choice.build_mode.empty()) return top;
  pugi::xml_node modes = config.first_element_by_path("ProjectOptions/BuildModes");
  std::string known;
  for (pugi::xml_node item : modes.children()) {
    std::string_view name = item.attribute("Name").value();
    if (SameWithoutCase(name, choice.build_mode)) {
      if (pugi::xml_node own = item.child("CompilerOptions")) return own;
      return top;  // the default mode keeps its options at the top
    }
    if (!known.empty()) known += ", ";
    known += name;
  }
  errors.push_back({std::string(file_name),
                    modes ? NodeLine(xml, modes) : 0,
                    "no build mode \"" + choice.build_mode + "\" (known: " +
                        (known.empty() ? "none" : known) + ")"});
  return {};
}

// The units of a project: the main source and those part of the project.
void ReadUnits(const pugi::xml_node& project, ProjectSettings& settings) {
  std::string_view main_index = ValueAt(project, "General/MainUnit");
  size_t main = main_index.empty() ? 0 : std::strtoul(
                                             std::string(main_index).c_str(),
                                             nullptr, 10);
  size_t index = 0;
  for (pugi::xml_node unit : project.child("Units").children()) {
    std::string file = SlashPath(ValueAt(unit, "Filename"));
    if (index++ == main && !file.empty()) settings.main_source = file;
    if (True(ValueAt(unit, "IsPartOfProject")) && !file.empty()) {
      settings.files.push_back(file);
    }
  }
}

}  // namespace

bool ReadLazarusFile(bool package, std::string_view text,
                     std::string_view file_name, const ProjectChoice& choice,
                     ProjectSettings& settings,
                     std::vector<ConfigError>& errors) {
  XmlText xml;
  if (!ParseXml(text, file_name, "CONFIG", xml, errors)) return false;
  pugi::xml_node config = xml.document.document_element();
  pugi::xml_node options;
  if (package) {
    pugi::xml_node root = config.child("Package");
    if (!root) {
      errors.push_back({std::string(file_name), NodeLine(xml, config),
                        "a Lazarus package has a <Package> element"});
      return false;
    }
    options = root.child("CompilerOptions");
    for (pugi::xml_node item : root.child("Files").children()) {
      std::string file = SlashPath(ValueAt(item, "Filename"));
      if (!file.empty()) settings.files.push_back(file);
    }
  } else {
    pugi::xml_node project = config.child("ProjectOptions");
    if (!project) {
      errors.push_back({std::string(file_name), NodeLine(xml, config),
                        "a Lazarus project has a <ProjectOptions> element"});
      return false;
    }
    options = BuildModeOptions(xml, config, choice, file_name, errors);
    if (!options && !choice.build_mode.empty()) return false;
    ReadUnits(project, settings);
  }
  ReadCompilerOptions(xml, options, package, choice, file_name, settings);
  return true;
}
