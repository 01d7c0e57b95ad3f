// The % Formatter: Placeholder parsing, conversions, exact rounding of reals,
// the string limit, argument matching and 1025, and the pieces written on a
// device.
#include "runtime/formatter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "driver/error_guard.h"
#include "platform/pc_keys.h"
#include "runtime/devices.h"
#include "runtime/errors.h"
#include "runtime/memory.h"
#include "runtime/screen.h"
#include "tests/test_pc.h"

namespace {

// Fixture that gives each test the same 4 MB block as a fresh working area. The block is static,
// so it outlives the test object and the memory module never points at freed storage between
// tests.
class FormatterTest : public ::testing::Test {
 protected:
  // Runs before each test, so the 4,000-byte block that one test installs is replaced before the
  // next one starts.
  void SetUp() override { InitMemory(block_, sizeof block_); }
  static uint8_t block_[4 << 20];
};
uint8_t FormatterTest::block_[4 << 20];

// Copies the result out of the working area, so the string stays valid after that area is released
// or set up anew. The original bytes stay taken until an enclosing WorkScope ends or InitMemory
// runs again.
std::string Format(std::string_view format,
                   std::initializer_list<FormatArg> args) {
  return std::string(FormatString(format, args));
}

// Sizes are passed as doubles because an int argument is narrowed to 16 bits: 65535 would arrive
// as -1. In "%-%" the minus sign keeps the two percent signs from being read as a literal "%%", so
// the format holds two Placeholders with nothing between them.
TEST_F(FormatterTest, ProgramFormats) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {Format("%-12 %8 bytes", {"MAIN.PAS", 1234.0}),
       "MAIN.PAS         1234 bytes"},
      {Format("%-12 %8 bytes", {"ABCDEFGH.PAS", 65535.0}),
       "ABCDEFGH.PAS    65535 bytes"},
      {Format("%-12 %8 bytes", {"A", 0.0}), "A                   0 bytes"},
      {Format("%-12 %8 bytes", {"A", 99999999.0}),
       "A            99999999 bytes"},
      {Format("%-12 used by: ", {"ABCDEFGHIJKLMNO"}),
       "ABCDEFGHIJKLMNO used by: "},
      {Format("\nERROR: %\n", {1026}), "\nERROR: 1026\n"},
      {Format("\nERROR: %\n", {0}), "\nERROR: 0\n"},
      {Format("%-%", {"C:\\SRC\\", "MAIN.PAS"}), "C:\\SRC\\MAIN.PAS"},
      {Format("%-%", {"", ""}), ""},
      {Format("Scanning files \"%\"\nPlease Wait.  Any Key Aborts.\n",
              {"*.PAS"}),
       "Scanning files \"*.PAS\"\nPlease Wait.  Any Key Aborts.\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  for (std::string_view name : {"A", "MAIN.PAS", "ABCDEFGH.PAS"}) {
    for (double size : {0.0, 7.0, 65535.0, 99999999.0}) {
      // The columns add up to 12 + 1 + 8 + 6 = 27 as long as the name has at most 12 characters
      // and the size at most 8 digits. Beyond that the width does not cut and the line grows.
      EXPECT_EQ(Format("%-12 %8 bytes", {name, size}).size(), 27u)
          << name << " " << size;
    }
  }
}

// A character that the grammar does not take stays literal text: "%.2|" has no width, so ".2|" is
// printed after the argument, and "%d" with a string prints the string and then "d". In "%5.1X"
// the precision counts source bytes, not digits, so one byte gives "41", padded to five places.
TEST_F(FormatterTest, PlaceholderGrammarAndConversions) {
  struct Case {
    std::string got, want;
  } cases[] = {
      // Percent signs.
      {Format("100%%", {}), "100%"},
      {Format("%%%", {"x"}), "%x"},
      {Format("%-%%", {"a"}), "a%"},
      // Width pads, "-" pads behind, the width never cuts.
      {Format("[%5]", {"ab"}), "[   ab]"},
      {Format("[%-5]", {"ab"}), "[ab   ]"},
      {Format("[%2]", {"abcdef"}), "[abcdef]"},
      {Format("[%-3]", {-12}), "[-12]"},
      {Format("[%6]", {-12}), "[   -12]"},
      // Precision only directly after a width, and only with digits.
      {Format("%5.2|", {"abcdef"}), "   ab|"},
      {Format("%.2|", {"abc"}), "abc.2|"},
      {Format("%-.2|", {"abc"}), "abc.2|"},
      {Format("%5.|", {"ab"}), "   ab.|"},
      {Format("%0.0|", {"abc"}), "|"},
      // A letter counts only when the argument's type accepts it.
      {Format("%s!", {"ab"}), "ab!"},
      {Format("%d!", {"ab"}), "abd!"},
      {Format("%s!", {5}), "5s!"},
      {Format("%f!", {5}), "5f!"},
      {Format("%x", {255}), "FF"},
      {Format("%x", {0}), "0"},
      {Format("%x", {-1}), "FFFF"},
      {Format("%u", {-1}), "65535"},
      {Format("%d", {-32768}), "-32768"},
      {Format("%c", {65}), "A"},
      {Format("%", {'A'}), "A"},
      {Format("%d %u %x %c", {'A', 'B', '\xff', 'C'}), "65 66 FF C"},
      {Format("%s", {'A'}), "As"},
      {Format("%X", {"AB\x7f"}), "41427F"},
      {Format("%5.1X", {"AB"}), "   41"},
      {Format("%d", {1.5}), "1.5d"},
      // The format and string arguments end at their first NUL.
      {Format(std::string_view("a%\0%", 4), {"x"}), "ax"},
      {Format("%", {std::string_view("ab\0cd", 5)}), "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Half up applies to the magnitude, so -0.125 gives -0.13. Only exact binary ties such as 0.125 or
// 2.5 show the rule; 2.675 is stored slightly lower and rounds down. The width 1 in "%1.2" is
// there because a precision is read only after a width, and it never pads. With "g", 1e9 is still
// fixed and 1e10 turns scientific.
TEST_F(FormatterTest, RealsRoundTheExactValueHalfUp) {
  struct Case {
    const char* format;
    double value;
    const char* want;
  } cases[] = {
      {"%", 1234.0, "1234"},
      {"%", 0.0, "0"},
      {"%", -0.0, "0"},
      {"%8.2", -0.0, "    0.00"},
      {"%", 12.5, "12.5"},
      {"%", 0.25, "0.25"},
      {"%", -1.5, "-1.5"},
      {"%", 1.0 / 3, "0.3333333333"},
      {"%", 2.0 / 3, "0.6666666667"},
      {"%", 0.1, "0.1"},
      {"%", 0.99999999999, "1"},
      {"%", 1e-11, "0"},
      {"%", -1e-11, "0"},
      {"%", 5e-324, "0"},
      {"%", 1e20, "100000000000000000000"},
      {"%", 123456789.0, "123456789"},
      {"%1.2", 0.125, "0.13"},
      {"%1.2", -0.125, "-0.13"},
      {"%1.0", 0.5, "1"},
      {"%1.0", 2.5, "3"},
      {"%1.0", -0.5, "-1"},
      {"%1.0", 1234.0, "1234"},
      {"%1.2", 2.675, "2.67"},  // the double lies just below 2.675
      {"%1.2", 1.005, "1.00"},  // just below 1.005
      {"%1.1", 0.35, "0.3"},    // just below 0.35
      {"%1.1", 0.45, "0.5"},    // just above 0.45
      {"%8.2", 3.0, "    3.00"},
      {"%8.2", 1234.5, " 1234.50"},
      {"%-8.2|", 1.0, "1.00    |"},
      {"%1.20", 0.1, "0.10000000000000000555"},
      {"%1.3", 9.9995, "9.999"},  // 9.99949999...
      {"%1.3", 9.9996, "10.000"},
      {"%", 1e-10, "0.0000000001"},
      // The other forms.
      {"%e", 1234.0, "1.234E+03"},
      {"%e", 0.0, "0E+00"},
      {"%1.2e", 0.0, "0.00E+00"},
      {"%1.2e", 9.996, "1.00E+01"},
      {"%e", 1e-5, "1E-05"},
      {"%e", -2.5e300, "-2.5E+300"},
      {"%g", 1234.0, "1234"},
      {"%g", 1e10, "1E+10"},
      {"%g", 1e9, "1000000000"},
      {"%g", 1e-10, "1E-10"},
      {"%l", 2.5, "2.5"},
      {"%le", 2.5, "2.5E+00"},
      {"%lg", 1e12, "1E+12"},
      {"%fg", 1e12, "1E+12"},
      {"%ff|", 2.5, "2.5|"},
      {"%fx", 2.5, "2.5x"},
      {"%", std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {"%", -std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format(c.format, {c.value}), c.want)
        << c.format << " " << c.value;
  }
  // The largest double, exactly.
  char exact[400];
  // DBL_MAX has 309 digits before the point, which fit the buffer with the terminating NUL.
  std::snprintf(exact, sizeof exact, "%.0f", DBL_MAX);
  EXPECT_EQ(Format("%", {DBL_MAX}), exact);
}

// Whether the exact value lies halfway between two values of `decimals`
// decimals (the C library prints exact expansions when asked for enough
// digits).
bool IsTie(double value, int decimals, bool scientific = false) {
  // Room for a sign, 309 integer digits, the point, 1,100 decimals and the NUL, 1,412 bytes in
  // all. No double needs more than 1,074 decimals, so the expansion is complete.
  static char exact[1500];
  std::snprintf(exact, sizeof exact, scientific ? "%.1100E" : "%.1100f",
                value);
  std::string text = exact;
  // The exponent must go, or its characters would count as nonzero digits after the 5 and hide
  // every tie.
  if (scientific) text.erase(text.find('E'));
  // Index of the first digit that rounding drops. For 0.125 and two decimals the point is at 1, so
  // this is 4, the "5"; only zeros follow, which makes it a tie.
  size_t dropped = text.find('.') + 1 + static_cast<size_t>(decimals);
  return text[dropped] == '5' &&
         text.find_first_not_of('0', dropped + 1) == std::string::npos;
}

// Away from exact ties the exact value rounded half up is what the C
// library's correctly rounded output gives, so random values are compared
// with it.
TEST_F(FormatterTest, RealsMatchCorrectlyRoundedOutput) {
  // A fixed seed repeats the same values on every run with a given standard library, so a failure
  // can be reproduced.
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  // Magnitudes stay below 2 to the 80th, about 1.2e24, so 25 integer digits and 19 decimals fit
  // easily in the 200-byte buffer.
  std::uniform_int_distribution<int> exponent(-40, 80);
  std::uniform_int_distribution<int> precision(0, 19);
  for (int i = 0; i < 3000; ++i) {
    // Gives back the results of each pass, which would otherwise pile up in the working area over
    // 3,000 passes.
    WorkScope scope;
    double value = std::ldexp(mantissa(random), exponent(random));
    int p = precision(random);
    std::string format = "%1." + std::to_string(p);
    char want[200];
    std::snprintf(want, sizeof want, "%.*f", p, value);
    std::string expected = want;
    // Text made only of "-", "0" and "." is a negative value that rounded to zero, such as
    // "-0.00"; "-0.50" keeps its sign. The scientific form needs no such step, since a nonzero
    // value keeps a nonzero leading digit there.
    if (expected.find_first_not_of("-0.") == std::string::npos &&
        expected[0] == '-') {
      expected.erase(0, 1);  // a value shown as zero gets no sign
    }
    // On a tie the C library normally rounds to even, giving 0.12 for 0.125 where the renderer
    // gives 0.13, so ties are left out.
    if (!IsTie(value, p)) {
      ASSERT_EQ(Format(format, {value}), expected) << value << " " << p;
    }
    std::snprintf(want, sizeof want, "%.*E", p, value);
    if (!IsTie(value, p, true)) {
      ASSERT_EQ(Format(format + "e", {value}), want) << value << " " << p;
    }
    // Without a precision: ten decimals, trailing zeros dropped.
    if (IsTie(value, 10)) continue;
    std::snprintf(want, sizeof want, "%.10f", value);
    expected = want;
    while (expected.back() == '0') expected.pop_back();
    // Ten decimals guarantee a point, which stops the removal of zeros before it reaches the
    // integer part: "100.0000000000" becomes "100." and then "100".
    if (expected.back() == '.') expected.pop_back();
    if (expected == "-0") expected = "0";
    ASSERT_EQ(Format("%", {value}), expected) << value;
  }
}

// The "z" at index 9899 is the last byte kept, so a cut one byte early or late would show. A
// precision of 9950 cannot raise the limit: 9,900 bytes remain and 10,100 blanks fill the width.
TEST_F(FormatterTest, StringArgumentIsCutAt9900Bytes) {
  std::string big(10000, 'a');
  big[9899] = 'z';
  std::string got = Format("<%>", {std::string_view(big)});
  EXPECT_EQ(got, "<" + big.substr(0, 9900) + ">");
  EXPECT_EQ(Format("%20000.9950", {std::string_view(big)}).size(), 20000u);
}

// Placeholders without an argument end the output: everything from the first unmatched "%" on is
// dropped, including later literal text.
TEST_F(FormatterTest, ArgumentsMatchLeftToRight) {
  EXPECT_EQ(Format("A%B%C", {"x"}), "AxB");
  EXPECT_EQ(Format("A%B%C", {}), "A");
  EXPECT_EQ(Format("A%%B%C%D", {"x"}), "A%BxC");
  // The unary plus turns each lambda into a plain function pointer, giving the list one element
  // type. Each call raises in the measuring run, before any result is allocated.
  for (auto make : {+[] { FormatString("no placeholder", {"a"}); },
                    +[] { FormatString("%-%", {"a", "b", "c"}); },
                    +[] { FormatString("50%%", {1}); }}) {
    auto error = ErrorGuard(make);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, kErrorExtraArgument);
  }
}

TEST_F(FormatterTest, ResultOutlivesTheWorkAreas) {
  size_t before = WorkMark();
  std::string_view first = FormatString("%-%", {"abc", "def"});
  // Only the six characters and their NUL stay taken; the piece area lies in an inner WorkScope
  // and is released before the return.
  EXPECT_EQ(WorkMark(), before + first.size() + 1);
  std::string_view second = FormatString("%5", {"x"});
  EXPECT_EQ(first, "abcdef");
  EXPECT_EQ(first.data()[first.size()], '\0');
  EXPECT_EQ(second, "    x");
  EXPECT_EQ(second.data()[second.size()], '\0');
}

TEST_F(FormatterTest, NoRoomForTheWorkAreaRaises1003) {
  static uint8_t small[4000];
  // The two-byte result still fits here, but the 10,000-byte piece area does not. The block is
  // static because the memory module keeps using it after the test body ends.
  InitMemory(small, sizeof small);
  auto error = ErrorGuard([] { FormatString("%", {"x"}); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, kErrorWorkMemory);
}

TEST_F(FormatterTest, ResultLongerThanAStringRaises2008) {
  // Each width is below the cap of 65,535, and together they give 70,000 bytes. The measuring run
  // only counts, so the error comes before anything is allocated.
  auto error = ErrorGuard([] { FormatString("%60000%10000", {"a", "b"}); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, kErrorStringTooLong);
}

// ---- Writing on a device ----------------------------------------------

TEST(WriteFormatted, WritesOnTheCurrentDevice) {
  TestPc pc;
  WriteFormatted("%-12 %8 bytes", {"MAIN.PAS", 1234.0});
  EXPECT_EQ(pc.machine.Row(0), "MAIN.PAS         1234 bytes");
  WriteFormatted("\nERROR: %\n", {1026});
  EXPECT_EQ(pc.machine.Row(1), "ERROR: 1026");
  EXPECT_EQ(GetCursor().row, 2);
  EXPECT_EQ(GetCursor().column, 0);
}

// Its two work areas, of 1,000 and 10,000 bytes, are taken for the call
// and given back.
TEST(WriteFormatted, TakesItsWorkAreasAndGivesThemBack) {
  TestPc pc;
  size_t before = WorkMark();
  WriteFormatted("abc%def", {"x"});
  EXPECT_EQ(WorkMark(), before);
  static uint8_t block[11000];
  // Exactly 1,000 + 10,000 bytes, so both areas fit with nothing to spare; one byte less below
  // makes the second allocation fail.
  InitMemory(block, sizeof block);
  EXPECT_FALSE(ErrorGuard([] { WriteFormatted("abc%def", {"x"}); }));
  InitMemory(block, sizeof block - 1);
  auto error = ErrorGuard([] { WriteFormatted("abc%def", {"x"}); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, kErrorWorkMemory);
}

// Writing has no measuring run, so "A", "xB" and "yC" are already handed on when "z" finds no
// Placeholder.
TEST(WriteFormatted, PiecesWrittenBeforeAnExtraArgumentStay) {
  TestPc pc;
  SelectOutput(Device::stdout_);
  auto error = ErrorGuard([] { WriteFormatted("A%B%C", {"x", "y", "z"}); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, kErrorExtraArgument);
  FlushOutput(Device::stdout_);
  EXPECT_EQ(pc.machine.stdout_bytes, "AxByC");
}

TEST(WriteFormatted, PiecesLongerThanTheirAreaAreWrittenWhole) {
  TestPc pc;
  SelectOutput(Device::stdout_);
  std::string literal(2500, 'L');
  std::string text(9900, 't');
  // The literal leaves its 1,000-byte area as chunks of 1,000, 1,000 and 500. The second piece has
  // 15,000 + 1 + 300 bytes and leaves as 10,000 and 5,301, with the first cut falling inside the
  // argument's text.
  WriteFormatted(literal + "%15000|" + std::string(300, 'r'),
                 {std::string_view(text)});
  FlushOutput(Device::stdout_);
  std::string want =
      literal + std::string(5100, ' ') + text + "|" + std::string(300, 'r');
  EXPECT_EQ(pc.machine.stdout_bytes, want);
}

// An active ErrorGuard makes ActOnBreak raise kErrorBreak instead of ending the program, which is
// what lets the test look at the output afterwards. The text up to the first Placeholder is out by
// then, and the argument's piece never follows.
TEST(WriteFormatted, ABreakBetweenPiecesStopsAfterThePieceWritten) {
  TestPc pc;
  SelectOutput(Device::stdout_);
  pc.machine.keys.push_back(pc::kScriptedBreak);
  auto error = ErrorGuard(
      [] { WriteFormatted("Scanning files \"%\"\n", {"*.PAS"}); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, kErrorBreak);
  FlushOutput(Device::stdout_);
  EXPECT_EQ(pc.machine.stdout_bytes, "Scanning files \"");
}

}  // namespace
