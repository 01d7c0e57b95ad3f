// The symbol table of one configuration: defines, undefines, the compilers'
// constants, and which symbols a branch not decided has made uncertain.
#include "config/symbols.h"

#include "config/ascii_text.h"

std::string SymbolKey(std::string_view name) { return AsciiUpper(name); }

namespace {

bool Letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

void Set(SymbolTable& table, std::string_view name,
         std::optional<std::string_view> value, bool constant) {
  std::string key = SymbolKey(name);
  table.uncertain.erase(key);
  Symbol& symbol = table.defined[key];
  if (symbol.name.empty()) symbol.name = std::string(name);
  symbol.value = value ? std::optional<std::string>(*value) : std::nullopt;
  symbol.constant = constant;
}

}  // namespace

bool ValidSymbolName(std::string_view name) {
  if (name.empty() || !Letter(name[0])) return false;
  for (char c : name) {
    if (!Letter(c) && !Digit(c)) return false;
  }
  return true;
}

void DefineSymbol(SymbolTable& table, std::string_view name,
                  std::optional<std::string_view> value) {
  Set(table, name, value, false);
}

void DefineConstant(SymbolTable& table, std::string_view name,
                    std::string_view value) {
  Set(table, name, value, true);
}

void UndefineSymbol(SymbolTable& table, std::string_view name) {
  std::string key = SymbolKey(name);
  table.uncertain.erase(key);
  table.defined.erase(key);
}

void MarkUncertain(SymbolTable& table, std::string_view name) {
  std::string key = SymbolKey(name);
  table.uncertain.try_emplace(key, std::string(name));
}

const Symbol* FindSymbol(const SymbolTable& table, std::string_view name) {
  auto found = table.defined.find(SymbolKey(name));
  return found == table.defined.end() ? nullptr : &found->second;
}

bool IsUncertain(const SymbolTable& table, std::string_view name) {
  return table.uncertain.contains(SymbolKey(name));
}

std::optional<Symbol> ParseDefine(std::string_view text, std::string& error) {
  size_t equals = text.find('=');
  std::string_view name = text.substr(0, equals);
  if (!ValidSymbolName(name)) {
    error = "not a symbol name: \"" + std::string(name) + "\"";
    return std::nullopt;
  }
  Symbol symbol{std::string(name), std::nullopt, false};
  if (equals != std::string_view::npos) {
    symbol.value = std::string(text.substr(equals + 1));
  }
  return symbol;
}
