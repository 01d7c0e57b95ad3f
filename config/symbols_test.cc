// The symbol table: names without regard to case, values, constants,
// uncertain symbols, a table standing on a shared base, and the command
// line's defines.
#include "config/symbols.h"

#include <gtest/gtest.h>

namespace {

TEST(Symbols, NamesKnowNoCaseAndKeepTheirFirstSpelling) {
  SymbolTable table;
  DefineSymbol(table, "Debug");
  DefineSymbol(table, "DEBUG", "2");
  ASSERT_NE(FindSymbol(table, "debug"), nullptr);
  EXPECT_EQ(FindSymbol(table, "debug")->name, "Debug");
  EXPECT_EQ(FindSymbol(table, "debug")->value, "2");
  EXPECT_EQ(table.defined.size(), 1u);
  UndefineSymbol(table, "dEBUG");
  EXPECT_EQ(FindSymbol(table, "Debug"), nullptr);
  // "_" and digits order after letters the same in any case.
  DefineSymbol(table, "a_1");
  DefineSymbol(table, "A_2");
  EXPECT_NE(FindSymbol(table, "A_1"), nullptr);
  EXPECT_NE(FindSymbol(table, "a_2"), nullptr);
}

TEST(Symbols, ALayeredTableChangesNothingOfItsBase) {
  SymbolTable base;
  DefineSymbol(base, "LINUX");
  DefineSymbol(base, "FPC_FULLVERSION", "30202");
  DefineSymbol(base, "UNIX");
  SymbolTable file = LayeredOn(base);
  EXPECT_EQ(FindSymbol(file, "fpc_fullversion")->value, "30202");

  UndefineSymbol(file, "LINUX");
  DefineSymbol(file, "FPC_FULLVERSION", "30000");
  DefineSymbol(file, "DEBUG");
  MarkUncertain(file, "UNIX");
  EXPECT_EQ(FindSymbol(file, "LINUX"), nullptr);
  EXPECT_EQ(FindSymbol(file, "FPC_FULLVERSION")->value, "30000");
  EXPECT_NE(FindSymbol(file, "DEBUG"), nullptr);
  EXPECT_TRUE(IsUncertain(file, "unix"));
  EXPECT_FALSE(IsUncertain(file, "LINUX"));

  // The base is as it was, for the next file.
  EXPECT_NE(FindSymbol(base, "LINUX"), nullptr);
  EXPECT_EQ(FindSymbol(base, "FPC_FULLVERSION")->value, "30202");
  EXPECT_EQ(FindSymbol(base, "DEBUG"), nullptr);
  EXPECT_FALSE(IsUncertain(base, "UNIX"));

  // Defined again after its undefine, from the file's own layer.
  DefineSymbol(file, "LINUX");
  EXPECT_NE(FindSymbol(file, "LINUX"), nullptr);
  DefineSymbol(file, "UNIX");
  EXPECT_FALSE(IsUncertain(file, "UNIX"));
}

TEST(Symbols, DefinesOfTheCommandLine) {
  struct {
    const char* text;
    bool valid;
    const char* name;
    const char* value;  // null for none
  } cases[] = {
      {"DEBUG", true, "DEBUG", nullptr},
      {"LEVEL=3", true, "LEVEL", "3"},
      {"EMPTY=", true, "EMPTY", ""},
      {"_x1=a=b", true, "_x1", "a=b"},
      {"LEVEL:=3", true, "LEVEL", "3"},
      {":=3", false, "", nullptr},
      {"", false, "", nullptr},
      {"=3", false, "", nullptr},
      {"9LIVES", false, "", nullptr},
      {"A-B", false, "", nullptr},
      {"A B", false, "", nullptr},
  };
  for (const auto& c : cases) {
    std::string error;
    std::optional<Symbol> symbol = ParseDefine(c.text, error);
    ASSERT_EQ(symbol.has_value(), c.valid) << c.text;
    if (!symbol) {
      EXPECT_NE(error.find("not a symbol name"), std::string::npos);
      continue;
    }
    EXPECT_EQ(symbol->name, c.name);
    EXPECT_EQ(symbol->value.has_value(), c.value != nullptr) << c.text;
    if (c.value != nullptr) {
      EXPECT_EQ(*symbol->value, c.value);
    }
  }
}

}  // namespace
