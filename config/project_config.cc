// Reading .unitxref.toml with toml++ (header-only, without exceptions: a
// parse error comes back as a result with its line), then checking each key
// against what the program knows.
#include "config/project_config.h"

// Must come before the include. toml++ then returns a result that holds either a table or an
// error, which ReadProjectConfig tests; with exceptions on there would be no such result.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "config/predefines.h"
#include "config/symbols.h"
#include "config/toml_guard.h"

namespace {

// `key` in quotes. (Built by appending: "\"" + std::string(key) makes
// GCC 12 at -O3 see a memcpy that cannot happen, -Wrestrict.)
std::string Quoted(std::string_view key) {
  std::string quoted(1, '"');
  quoted += key;
  quoted += '"';
  return quoted;
}

// Carries the file name and the caller's error list through the reading functions. It owns
// neither, so both must outlive it. Fail only records: reading goes on, and one run can report
// several errors.
struct Reader {
  std::string_view file;
  std::vector<ConfigError>& errors;

  void Fail(const toml::node& node, std::string message) {
    errors.push_back({std::string(file), node.source().begin.line,
                      std::move(message)});
  }

  std::optional<std::string> String(const toml::node& node,
                                    std::string_view key) {
    // as_string gives null for a node of another type. The text goes through UnshieldTomlText
    // because the parser was given the output of ShieldTomlText, not the file's own text.
    if (const auto* text = node.as_string()) {
      return UnshieldTomlText(text->get());
    }
    Fail(node, Quoted(key) + " wants a string");
    return std::nullopt;
  }

  // An array of strings, none of them empty.
  std::vector<std::string> Strings(const toml::node& node,
                                   std::string_view key) {
    std::vector<std::string> strings;
    const toml::array* array = node.as_array();
    if (array == nullptr) {
      Fail(node, Quoted(key) + " wants an array of strings");
      return strings;
    }
    // A bad item is reported at its own place and skipped, and the others are kept: ["a", 3] gives
    // one error and a list with "a".
    for (const toml::node& item : *array) {
      const auto* text = item.as_string();
      if (text == nullptr || text->get().empty()) {
        Fail(item, Quoted(key) + " wants an array of strings, none empty");
        continue;
      }
      strings.push_back(UnshieldTomlText(text->get()));
    }
    return strings;
  }
};

// Reads one [[forbid]] table. The flags note which keys were given, so that the checks after the
// loop can tell a rule on uses from one on cycles. A faulty rule is still added to `rules`.
void ReadRule(Reader& reader, const toml::table& table,
              std::vector<ForbidRule>& rules) {
  ForbidRule rule;
  rule.line = table.source().begin.line;
  bool has_name = false;
  bool has_from = false;
  bool has_to = false;
  bool has_cycles = false;
  for (const auto& [key, node] : table) {
    std::string_view name = key.str();
    if (name == "name") {
      if (std::optional<std::string> text = reader.String(node, name)) {
        // The name is the first column of a baseline line.
        if (text->empty() ||
            text->find_first_of("\t\n\r") != std::string::npos) {
          reader.Fail(node, "a rule's name must be one line without tabs");
        } else {
          rule.name = *text;
          has_name = true;
        }
      }
    } else if (name == "from") {
      rule.from = reader.Strings(node, name);
      // Set even when Strings found a fault, so a bad list is not also reported as missing.
      has_from = true;
    } else if (name == "to") {
      rule.to = reader.Strings(node, name);
      has_to = true;
    } else if (name == "cycles") {
      std::optional<std::string> level = reader.String(node, name);
      if (!level) continue;
      // Set before the word is checked: "some" gets the error about its value and not a second one
      // about missing keys.
      has_cycles = true;
      if (*level == "interface") {
        rule.cycles = CycleLevel::interface_;
      } else if (*level == "any") {
        rule.cycles = CycleLevel::any;
      } else {
        reader.Fail(node, "\"cycles\" is \"interface\" or \"any\", not \"" +
                              *level + "\"");
      }
    } else {
      reader.Fail(node, "unknown key " + Quoted(UnshieldTomlText(name)) +
                            " in [[forbid]] (name, from, to, cycles)");
    }
  }
  if (!has_name) reader.Fail(table, "a [[forbid]] rule needs a name");
  // Cycles with from or to is too much; without cycles, from and to must both be there. Anything
  // else is a whole rule.
  if (has_cycles && (has_from || has_to)) {
    reader.Fail(table, "a [[forbid]] rule forbids uses (from, to) or "
                       "cycles, not both");
  } else if (!has_cycles && !(has_from && has_to)) {
    reader.Fail(table, "a [[forbid]] rule needs both from and to, or "
                       "cycles");
  }
  // Rules are added in file order, so `other` is an earlier one. has_name keeps rules without a
  // usable name from being matched with each other.
  for (const ForbidRule& other : rules) {
    if (has_name && other.name == rule.name) {
      reader.Fail(table, "a second rule named \"" + rule.name +
                             "\" (the first is at line " +
                             std::to_string(other.line) + ")");
    }
  }
  rules.push_back(std::move(rule));
}

void ReadRules(Reader& reader, const toml::node& node,
               std::vector<ForbidRule>& rules) {
  const toml::array* array = node.as_array();
  // This test also means that as_table below is not null for any item.
  if (array == nullptr || !array->is_array_of_tables()) {
    reader.Fail(node, "\"forbid\" is an array of tables: [[forbid]]");
    return;
  }
  for (const toml::node& item : *array) {
    ReadRule(reader, *item.as_table(), rules);
  }
}

// One option key's value, checked.
void ReadOption(Reader& reader, std::string_view key, const toml::node& node,
                ProjectConfig& config) {
  struct ListKey {
    std::string_view key;
    // A pointer to member, so that one loop can fill whichever list belongs to the key. A new list
    // option needs a field in ProjectConfig and a row in kLists.
    std::vector<std::string> ProjectConfig::*list;
  };
  static constexpr ListKey kLists[] = {
      {"masks", &ProjectConfig::masks},
      {"unit-path", &ProjectConfig::unit_paths},
      {"include-path", &ProjectConfig::include_paths},
      {"scope", &ProjectConfig::scopes},
      {"exclude", &ProjectConfig::excludes},
      {"define", &ProjectConfig::defines},
      {"undefine", &ProjectConfig::undefines},
  };
  for (const ListKey& list : kLists) {
    if (key != list.key) continue;
    config.*list.list = reader.Strings(node, key);
    return;
  }
  if (key == "recursive") {
    // On a wrong type `recursive` stays unset, so it is not taken for false.
    if (const auto* flag = node.as_boolean()) {
      config.recursive = flag->get();
    } else {
      reader.Fail(node, "\"recursive\" wants true or false");
    }
    return;
  }
  struct TextKey {
    std::string_view key;
    std::string ProjectConfig::*text;
  };
  static constexpr TextKey kTexts[] = {
      {"target", &ProjectConfig::target},
      {"mode", &ProjectConfig::mode},
      {"compiler", &ProjectConfig::compiler},
      {"compiler-version", &ProjectConfig::compiler_version},
      {"platform", &ProjectConfig::platform},
  };
  for (const TextKey& text : kTexts) {
    if (key != text.key) continue;
    // On a wrong type the field stays empty, which CheckValues takes as not given.
    if (std::optional<std::string> value = reader.String(node, key)) {
      config.*text.text = *value;
    }
    return;
  }
  if (key == "forbid") {
    ReadRules(reader, node, config.rules);
    return;
  }
  reader.Fail(node, "unknown key " + Quoted(UnshieldTomlText(key)));
}

// What the program must know of the values: the defines' names, the
// target, the mode, the compiler and its version.
void CheckValues(Reader& reader, const toml::table& root,
                 const ProjectConfig& config) {
  // Gives the node whose line an error should carry. `root` must have the key, as get returns null
  // otherwise; each call below is made only after a value from that key was found in `config`.
  auto at = [&](std::string_view key) -> const toml::node& {
    return *root.get(key);
  };
  for (const std::string& define : config.defines) {
    std::string error;
    if (!ParseDefine(define, error)) reader.Fail(at("define"), error);
  }
  for (const std::string& name : config.undefines) {
    if (!ValidSymbolName(name)) {
      reader.Fail(at("undefine"), "not a symbol name: \"" + name + "\"");
    }
  }
  // Filled only to learn whether the table knows the names; the symbols themselves are dropped.
  SymbolTable scratch;
  std::string error;
  if (!config.target.empty() &&
      !DefineFreePascalTarget(config.target, scratch, error)) {
    reader.Fail(at("target"), error);
  }
  if (!config.mode.empty() && !ModeSymbols(config.mode)) {
    reader.Fail(at("mode"), "unknown mode \"" + config.mode + "\"");
  }
  // Compared exactly, so "Delphi" is refused, while target and mode are matched in any case.
  if (!config.compiler.empty() && config.compiler != "fpc" &&
      config.compiler != "delphi") {
    reader.Fail(at("compiler"), "\"compiler\" is \"fpc\" or \"delphi\"");
  }
  bool delphi = config.compiler == "delphi";
  if (!delphi && (!config.compiler_version.empty() ||
                  !config.platform.empty())) {
    reader.Fail(at(config.platform.empty() ? "compiler-version" : "platform"),
                "\"compiler-version\" and \"platform\" need "
                "compiler = \"delphi\"");
  } else if (delphi) {
    // A missing version is reported at the compiler key, as it has no line of its own. A missing
    // platform is no error: the check below uses Win32 and leaves the config's field empty.
    if (config.compiler_version.empty()) {
      reader.Fail(at("compiler"), "compiler = \"delphi\" needs a "
                                  "\"compiler-version\" (its CompilerVersion,"
                                  " 35 for Delphi 11)");
    } else if (!DefineDelphi(config.compiler_version,
                             config.platform.empty() ? "Win32"
                                                     : config.platform,
                             scratch, error)) {
      reader.Fail(at("compiler-version"), error);
    }
  }
}

}  // namespace

ProjectConfig ReadProjectConfig(std::string_view text,
                                std::string_view file_name,
                                std::vector<ConfigError>& errors) {
  ProjectConfig config;
  ConfigError refused;
  // Shielding comes first, so the parser is not given the raw text. A refusal ends the reading
  // with one error and an empty config.
  std::optional<std::string> shielded =
      ShieldTomlText(text, file_name, refused);
  if (!shielded) {
    errors.push_back(std::move(refused));
    return config;
  }
  toml::parse_result parsed = toml::parse(*shielded, file_name);
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    // The description is about the shielded text, so it is turned back before it goes into the
    // message.
    errors.push_back({std::string(file_name), error.source().begin.line,
                      UnshieldTomlText(error.description())});
    return config;
  }
  Reader reader{file_name, errors};
  const toml::table& root = parsed.table();
  // All keys are read before CheckValues runs, because it looks at several together:
  // compiler-version is right or wrong by what compiler says, wherever that stands in the file.
  for (const auto& [key, node] : root) {
    ReadOption(reader, key.str(), node, config);
  }
  CheckValues(reader, root, config);
  return config;
}
