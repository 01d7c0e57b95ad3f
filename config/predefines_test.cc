// The predefined symbols of data/targets.tsv: the x86-64 targets against
// what the installed Free Pascal 3.2.2 listed with -va (kept in
// tests/config/predefined/), the others against what they must and must
// not define, Delphi's versions and platforms, and the modes.
#include "config/predefines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "tests/config/fixture_path.h"

namespace {

// "NAME" or "NAME=VALUE" for each symbol of the table, upper-cased names.
std::set<std::string> Shown(const SymbolTable& table, bool with_features) {
  // A value is joined to its name with "=", so a test that expects a symbol with a value must give
  // both, as in "FPC_FULLVERSION=30202".
  std::set<std::string> shown;
  for (const auto& [name, symbol] : table.defined) {
    std::string key = SymbolKey(name);
    // Without features, each FPC_HAS_FEATURE_ name but FPC_HAS_FEATURE_SUPPORT is dropped, so a
    // listing made without the System unit can still be compared as a whole.
    if (!with_features && key.starts_with("FPC_HAS_FEATURE_") &&
        key != "FPC_HAS_FEATURE_SUPPORT") {
      continue;
    }
    shown.insert(symbol.value ? key + "=" + *symbol.value : key);
  }
  return shown;
}

std::set<std::string> Listed(std::string_view target) {
  std::ifstream file(ConfigFixturePath("predefined/" + std::string(target) + ".txt"));
  // Does not stop the test: a file that cannot be opened leaves the set empty, and the comparison
  // in the caller then fails as well.
  EXPECT_TRUE(file) << target;
  std::set<std::string> listed;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty()) listed.insert(line);
  }
  return listed;
}

TEST(Predefines, TheX86_64TargetsAreWhatTheCompilerListed) {
  // The cross targets were listed without their System unit, so without
  // the features it brings.
  struct {
    const char* target;
    bool with_features;
  } targets[] = {{"linux-x86_64", true},
                 {"win64-x86_64", false},
                 {"darwin-x86_64", false},
                 {"freebsd-x86_64", false}};
  for (const auto& t : targets) {
    // A new table for each target, as the symbols of the one before would otherwise stay in it.
    SymbolTable table;
    std::string error;
    ASSERT_TRUE(DefineFreePascalTarget(t.target, table, error)) << error;
    // The sets must be equal: a symbol too many fails this as much as a missing one.
    EXPECT_EQ(Shown(table, t.with_features), Listed(t.target)) << t.target;
  }
}

TEST(Predefines, EveryTargetDefinesItsSystemAndProcessorOnly) {
  // `lacks` is there because a row under the wrong key shows up as a symbol too many: win64-x86_64
  // must not have WIN32.
  struct {
    const char* target;
    std::vector<std::string> has;
    std::vector<std::string> lacks;
  } cases[] = {
      {"linux-i386", {"LINUX", "UNIX", "CPUI386", "CPU32", "CPU386",
                      "FPC_HAS_TYPE_EXTENDED", "FPC_FULLVERSION=30202"},
       {"CPU64", "CPUX86_64", "WINDOWS"}},
      {"linux-aarch64", {"LINUX", "CPUAARCH64", "CPU64", "CPUINT64"},
       {"CPUX86_64", "CPU32", "FPC_HAS_TYPE_EXTENDED", "REGCALL"}},
      {"win32-i386", {"WIN32", "WINDOWS", "MSWINDOWS", "CPUI386",
                      "FPC_STACKALIGNMENT=4"},
       {"WIN64", "UNIX", "CPU64", "FPC_WIDESTRING_EQUAL_UNICODESTRING"}},
      {"win64-x86_64", {"WIN64", "MSWINDOWS", "CPUX86_64"},
       {"WIN32", "UNIX", "FPC_HAS_TYPE_EXTENDED"}},
      {"darwin-aarch64", {"DARWIN", "BSD", "UNIX", "CPUAARCH64",
                          "MAC_OS_X_VERSION_MIN_REQUIRED=110000"},
       {"LINUX", "CPUX86_64", "FPC_HAS_TYPE_EXTENDED"}},
  };
  for (const auto& c : cases) {
    SymbolTable table;
    std::string error;
    ASSERT_TRUE(DefineFreePascalTarget(c.target, table, error)) << error;
    std::set<std::string> shown = Shown(table, true);
    for (const std::string& symbol : c.has) {
      EXPECT_TRUE(shown.contains(symbol)) << c.target << " " << symbol;
    }
    for (const std::string& symbol : c.lacks) {
      EXPECT_FALSE(shown.contains(symbol)) << c.target << " " << symbol;
    }
  }
}

TEST(Predefines, TheTargetsAskedForAreKnownAndOthersNamed) {
  std::vector<std::string> known = FreePascalTargets();
  for (const char* target :
       {"linux-x86_64", "linux-i386", "linux-aarch64", "win32-i386",
        "win64-x86_64", "darwin-x86_64", "darwin-aarch64",
        "freebsd-x86_64"}) {
    EXPECT_NE(std::find(known.begin(), known.end(), target), known.end())
        << target;
  }
  SymbolTable table;
  std::string error;
  EXPECT_TRUE(DefineFreePascalTarget("Linux-X86_64", table, error));
  // No dash, a pair the table lacks, nothing, a dash alone, and a system without a processor: each
  // must be refused.
  for (const char* bad : {"linux", "amiga-m68k", "", "-", "linux-"}) {
    error.clear();
    EXPECT_FALSE(DefineFreePascalTarget(bad, table, error)) << bad;
    // The message lists the known targets, so this one must be in it. Clearing `error` above keeps
    // an earlier message from passing here.
    EXPECT_NE(error.find("linux-x86_64"), std::string::npos) << error;
  }
}

TEST(Predefines, DelphiByCompilerVersionAndPlatform) {
  SymbolTable table;
  std::string error;
  // The version is given as "35" and the constants read "35.0": their value comes from the table's
  // rows, not from the argument.
  ASSERT_TRUE(DefineDelphi("35", "Win64", table, error)) << error;
  std::set<std::string> shown = Shown(table, true);
  for (const char* symbol :
       {"VER350", "WIN64", "MSWINDOWS", "CPUX64", "UNICODE",
        "CONDITIONALEXPRESSIONS", "DCC", "COMPILERVERSION=35.0",
        "RTLVERSION=35.0"}) {
    EXPECT_TRUE(shown.contains(symbol)) << symbol;
  }
  EXPECT_FALSE(shown.contains("WIN32"));
  // The row's kind must reach the symbol, which has to come in through DefineConstant.
  EXPECT_TRUE(FindSymbol(table, "CompilerVersion")->constant);

  SymbolTable old;
  ASSERT_TRUE(DefineDelphi("18.5", "win32", old, error)) << error;
  shown = Shown(old, true);
  EXPECT_TRUE(shown.contains("VER185"));
  // 18.5 defines VER180 beside its own VER185.
  EXPECT_TRUE(shown.contains("VER180"));
  EXPECT_TRUE(shown.contains("WIN32"));
  EXPECT_FALSE(shown.contains("UNICODE"));
  // Two edges at once: "23.0" is cut to the key "23", and 23 is the first version Win64 takes.
  // Only the result counts, as `old` still holds the symbols of 18.5.
  EXPECT_TRUE(DefineDelphi("23.0", "Win64", old, error));

  // The first pair settles the element type for the bare braces after it. The cases are Win64 one
  // version too early, two versions the table lacks and a platform it lacks.
  for (auto [version, platform] :
       {std::pair{"22", "Win64"}, {"99", "Win32"}, {"XE2", "Win32"},
        {"35", "Linux64"}}) {
    error.clear();
    EXPECT_FALSE(DefineDelphi(version, platform, table, error))
        << version << " " << platform;
    EXPECT_FALSE(error.empty());
  }
}

TEST(Predefines, Modes) {
  EXPECT_EQ(*ModeSymbols("ObjFPC"),
            std::vector<std::string_view>{"FPC_OBJFPC"});
  EXPECT_EQ(ModeSymbols("delphiunicode")->size(), 3u);
  // Known but without symbols, so the optional holds an empty list; the next line wants no list at
  // all.
  EXPECT_TRUE(ModeSymbols("fpc")->empty());
  EXPECT_FALSE(ModeSymbols("cobol"));
  std::vector<std::string_view> all = AllModeSymbols();
  EXPECT_NE(std::find(all.begin(), all.end(), "FPC_TP"), all.end());
}

}  // namespace
