// A recursive descent over an MSBuild condition: or, then and, then !, then
// a comparison of two operands or an operand alone ("true", "false").
#include "config/msbuild_condition.h"

#include "config/ascii_text.h"

#include <cctype>
#include <cstdlib>

namespace {

// Parses and evaluates a condition in one pass from left to right, building no tree. Run enters at
// the loosest operator and each level calls the next tighter one, down to the operands, where the
// caller's lookup fills in properties. The levels share the position at_ and the flag ok_, which
// is never set again once cleared, so a parse error outweighs the value computed, even under a
// "!". Nothing resets this state, so an object serves one Run, and the text and lookup must
// outlive it.
class Condition {
 public:
  Condition(std::string_view text, const PropertyValue& property)
      : text_(text), property_(property) {}

  bool Run() {
    bool value = Or();
    Blanks();
    return ok_ && at_ == text_.size() && value;
  }

 private:
  void Blanks() {
    // The cast keeps bytes above 127 from counting as blanks where char is signed.
    while (at_ < text_.size() &&
           static_cast<unsigned char>(text_[at_]) <= ' ') {
      ++at_;
    }
  }

  bool Take(std::string_view token) {
    Blanks();
    if (text_.substr(at_, token.size()) != token) return false;
    at_ += token.size();
    return true;
  }

  // A keyword: the word and not the start of a longer one.
  bool TakeWord(std::string_view word) {
    Blanks();
    std::string_view here = text_.substr(at_, word.size());
    // Only the text is lowered, so the word passed in must be lower case.
    if (AsciiLower(here) != word) return false;
    size_t after = at_ + word.size();
    if (after < text_.size() && (std::isalnum(static_cast<unsigned char>(
                                     text_[after])) ||
                                 text_[after] == '_')) {
      return false;
    }
    at_ = after;
    return true;
  }

  bool Or() {
    bool value = And();
    while (TakeWord("or")) {
      // The right side is parsed even when the value is already true, because parsing it is what
      // moves at_ past it.
      bool right = And();
      value = value || right;
    }
    return value;
  }

  bool And() {
    bool value = Not();
    while (TakeWord("and")) {
      bool right = Not();
      value = value && right;
    }
    return value;
  }

  bool Not() {
    // Nesting deeper than any project writes is no condition.
    if (++depth_ > kMaxDepth) {
      ok_ = false;
      // With the position at the end the callers find nothing more to take, so the recursion
      // unwinds. Both "(" and "!" come back through Not, so depth_ counts them together.
      at_ = text_.size();
      return false;
    }
    bool value = Unary();
    --depth_;
    return value;
  }

  bool Unary() {
    Blanks();
    if (at_ + 1 < text_.size() && text_[at_] == '!' && text_[at_ + 1] != '=') {
      ++at_;
      // Not takes in a whole comparison, so !'a'=='b' negates the result of 'a'=='b' and is true.
      return !Not();
    }
    if (Take("(")) {
      bool value = Or();
      if (!Take(")")) ok_ = false;
      return value;
    }
    std::string left = Operand();
    // The two-character operators come first: were "<" tried before "<=", the "=" would be left
    // over and fail as an operand.
    for (std::string_view op : {"==", "!=", "<=", ">=", "<", ">"}) {
      if (!Take(op)) continue;
      std::string right = Operand();
      if (op == "==") return AsciiLower(left) == AsciiLower(right);
      if (op == "!=") return AsciiLower(left) != AsciiLower(right);
      char* end_left = nullptr;
      char* end_right = nullptr;
      double x = std::strtod(left.c_str(), &end_left);
      double y = std::strtod(right.c_str(), &end_right);
      // Both sides must be numbers to their last character. Otherwise the comparison is false but
      // the parse goes on, as with 'Debug' < '3'.
      if (left.empty() || right.empty() || *end_left != '\0' ||
          *end_right != '\0') {
        return false;
      }
      if (op == "<=") return x <= y;
      if (op == ">=") return x >= y;
      return op == "<" ? x < y : x > y;
    }
    return AsciiLower(left) == "true";
  }

  // A quoted string (its properties expanded), a word, or a function call
  // (whose value is "false").
  std::string Operand() {
    Blanks();
    if (at_ < text_.size() && text_[at_] == '\'') {
      size_t close = text_.find('\'', at_ + 1);
      if (close == std::string_view::npos) {
        ok_ = false;
        at_ = text_.size();
        return {};
      }
      std::string_view quoted = text_.substr(at_ + 1, close - at_ - 1);
      // The closing quote is found before expansion, so a quote inside a property's value cannot
      // end the string.
      at_ = close + 1;
      return Expand(quoted);
    }
    size_t start = at_;
    while (at_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
            text_[at_] == '_' || text_[at_] == '.' || text_[at_] == '$')) {
      ++at_;
    }
    if (start == at_) {
      ok_ = false;
      return {};
    }
    std::string word(text_.substr(start, at_ - start));
    if (Take("(")) {
      // Arguments are skipped by counting parentheses, since one may hold its own, as in
      // Exists('$(BDS)').
      int depth = 1;
      while (at_ < text_.size() && depth > 0) {
        if (text_[at_] == '(') ++depth;
        if (text_[at_] == ')') --depth;
        ++at_;
      }
      if (depth != 0) ok_ = false;
      return "false";
    }
    return word;
  }

  // Values are inserted as they come and not searched for further properties. A "$(" without a ")"
  // stays as plain text, with all that follows it.
  std::string Expand(std::string_view quoted) {
    std::string value;
    size_t i = 0;
    while (i < quoted.size()) {
      size_t start = quoted.find("$(", i);
      size_t close = start == std::string_view::npos
                         ? start
                         : quoted.find(')', start + 2);
      if (close == std::string_view::npos) {
        value += quoted.substr(i);
        break;
      }
      value += quoted.substr(i, start - i);
      value += property_(quoted.substr(start + 2, close - start - 2));
      i = close + 1;
    }
    return value;
  }

  std::string_view text_;
  const PropertyValue& property_;
  size_t at_ = 0;
  bool ok_ = true;
  static constexpr int kMaxDepth = 256;
  int depth_ = 0;
};

}  // namespace

bool EvaluateMsBuildCondition(std::string_view condition,
                              const PropertyValue& property) {
  bool blank = true;
  for (char c : condition) {
    if (static_cast<unsigned char>(c) > ' ') blank = false;
  }
  // Run would find no operand in a blank text and give false, so this case is settled first.
  if (blank) return true;
  return Condition(condition, property).Run();
}
