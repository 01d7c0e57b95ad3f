// The symbol table of one configuration: defines, undefines, the compilers'
// constants, and which symbols a branch not decided has made uncertain.
#include "config/symbols.h"

#include <algorithm>
#include <cstdint>

#include "config/ascii_text.h"

// Keeps symbols in layers of hash maps whose keys ignore ASCII case. Defining, undefining and
// marking write to the given table alone, and a base is only read. LookUpSymbol walks from the
// table down through its bases; FindSymbol and IsUncertain each return one half of its answer. A
// base's symbol undefined above it is hidden by a name in `removed`, which a later define takes
// out again. ParseDefine touches no table and hands its Symbol to the caller.
std::string SymbolKey(std::string_view name) { return AsciiUpper(name); }

namespace {

bool Letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

void Set(SymbolTable& table, std::string_view name,
         std::optional<std::string_view> value, bool constant) {
  // A definite define settles the doubt that an undecided branch left in this layer.
  if (auto uncertain = table.uncertain.find(name);
      uncertain != table.uncertain.end()) {
    table.uncertain.erase(uncertain);
  }
  if (auto removed = table.removed.find(name); removed != table.removed.end()) {
    table.removed.erase(removed);
  }
  auto found = table.defined.find(name);
  // The spelling is stored only with a new entry: "Debug" followed by "DEBUG" with value 2 keeps
  // the name "Debug" and takes the 2.
  if (found == table.defined.end()) {
    found = table.defined.emplace(std::string(name), Symbol{}).first;
    found->second.name = std::string(name);
  }
  Symbol& symbol = found->second;
  // The value is replaced even when none is given, so defining a symbol again without one drops
  // the old value.
  symbol.value = value ? std::optional<std::string>(*value) : std::nullopt;
  symbol.constant = constant;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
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

size_t NameHash::operator()(std::string_view name) const {
  // FNV-1a over the upper-cased bytes.
  uint64_t hash = 14695981039346656037u;
  for (char c : name) {
    // The folding must be the one NameEqual uses: names equal there have to hash alike, or the map
    // would miss them.
    hash ^= static_cast<unsigned char>(Upper(c));
    hash *= 1099511628211u;
  }
  return static_cast<size_t>(hash);
}

bool NameEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

SymbolTable LayeredOn(const SymbolTable& base) {
  SymbolTable table;
  table.base = &base;
  return table;
}

void UndefineSymbol(SymbolTable& table, std::string_view name) {
  if (auto uncertain = table.uncertain.find(name);
      uncertain != table.uncertain.end()) {
    table.uncertain.erase(uncertain);
  }
  if (auto found = table.defined.find(name); found != table.defined.end()) {
    table.defined.erase(found);
  }
  // Erasing this layer's entry would let the base's symbol show through again, so a name the base
  // still defines is recorded as removed.
  if (table.base != nullptr && FindSymbol(*table.base, name) != nullptr &&
      !table.removed.contains(name)) {
    table.removed.emplace(std::string(name), true);
  }
}

void MarkUncertain(SymbolTable& table, std::string_view name) {
  // A definition in this layer stays beside the mark, and a lookup then returns both the symbol
  // and the doubt.
  if (!table.uncertain.contains(name)) {
    table.uncertain.emplace(std::string(name), std::string(name));
  }
}

SymbolState LookUpSymbol(const SymbolTable& table, std::string_view name) {
  SymbolState state;
  for (const SymbolTable* layer = &table; layer != nullptr;
       layer = layer->base) {
    if (!layer->uncertain.empty() && layer->uncertain.contains(name)) {
      state.uncertain = true;
    }
    auto found = layer->defined.find(name);
    if (found != layer->defined.end()) {
      // The nearest definition wins; doubts in the layers below it no longer matter.
      state.symbol = &found->second;
      return state;
    }
    // Undefined in this layer: the walk ends before the base is asked, and the symbol stays null.
    if (!layer->removed.empty() && layer->removed.contains(name)) break;
    // A layer that says nothing of the name leaves it to its base, but an
    // uncertain one decides: whatever the base says is in doubt.
    if (state.uncertain) return state;
  }
  return state;
}

const Symbol* FindSymbol(const SymbolTable& table, std::string_view name) {
  return LookUpSymbol(table, name).symbol;
}

bool IsUncertain(const SymbolTable& table, std::string_view name) {
  return LookUpSymbol(table, name).uncertain;
}

std::optional<Symbol> ParseDefine(std::string_view text, std::string& error) {
  // fpc writes a value as -dNAME:=VALUE, the long option as NAME=VALUE.
  size_t equals = text.find('=');
  // In "LEVEL:=3" the "=" is at 6 and the name ends at 5. Without a "=" this stays npos, and the
  // whole text is the name.
  size_t name_end = equals;
  if (equals != std::string_view::npos && equals > 0 &&
      text[equals - 1] == ':') {
    name_end = equals - 1;
  }
  std::string_view name = text.substr(0, name_end);
  if (!ValidSymbolName(name)) {
    error = "not a symbol name: \"" + std::string(name) + "\"";
    return std::nullopt;
  }
  Symbol symbol{std::string(name), std::nullopt, false};
  // "EMPTY=" gives an empty value, which differs from none. Only the first "=" splits, so
  // "_x1=a=b" has the value "a=b".
  if (equals != std::string_view::npos) {
    symbol.value = std::string(text.substr(equals + 1));
  }
  return symbol;
}
