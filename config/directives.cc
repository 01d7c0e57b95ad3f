// The directive state machine: the stack of open conditionals with what
// each branch decided, and the directives that change the configuration
// (defines, macros, modes, switches) applied where the text is read.
#include "config/directives.h"

#include <array>

#include "config/ascii_text.h"
#include "config/directive_words.h"
#include "config/predefines.h"

namespace {

// The bytes of a directive's word: ASCII letters, digits and "_", by table
// (every directive's word is cut with it).
constexpr std::array<bool, 256> MakeWordBytes() {
  std::array<bool, 256> table{};
  for (int b = 'a'; b <= 'z'; ++b) table[b] = true;
  for (int b = 'A'; b <= 'Z'; ++b) table[b] = true;
  for (int b = '0'; b <= '9'; ++b) table[b] = true;
  table['_'] = true;
  return table;
}
constexpr std::array<bool, 256> kWordBytes = MakeWordBytes();

bool WordByte(char c) { return kWordBytes[static_cast<unsigned char>(c)]; }

// The leading word of `text` (after blanks), and what follows it (trailing
// blanks included: they belong to a macro's value).
std::string_view FirstWord(std::string_view text, std::string_view* rest) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  size_t end = 0;
  while (end < text.size() && WordByte(text[end])) ++end;
  if (rest != nullptr) *rest = text.substr(end);
  return text.substr(0, end);
}

bool Is(std::string_view text, std::string_view upper) {
  return SameWithoutCase(text, upper);
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void SetSwitch(DirectiveState& state, char letter, char sign, bool certain) {
  if (certain) {
    state.switches[Upper(letter)] = sign;
  } else {
    state.switches.erase(Upper(letter));
  }
}

// A list of one-letter switches, "R+" or "R+,Q-", set; false when `body`
// is no such list.
bool ShortSwitches(DirectiveState& state, std::string_view body,
                   bool certain) {
  body = TrimBlanks(body);
  if (body.size() < 2) return false;
  for (size_t i = 0; i < body.size(); i += 3) {
    if (!Letter(body[i]) || i + 1 >= body.size() ||
        (body[i + 1] != '+' && body[i + 1] != '-') ||
        (i + 2 < body.size() && body[i + 2] != ',')) {
      return false;
    }
  }
  for (size_t i = 0; i < body.size(); i += 3) {
    SetSwitch(state, body[i], body[i + 1], certain);
  }
  return true;
}

// "ON", "OFF", "+" or "-": '+', '-', or 0 for anything else.
char OnOff(std::string_view text) {
  text = TrimBlanks(text);
  if (text == "+" || Is(text, "ON")) return '+';
  if (text == "-" || Is(text, "OFF")) return '-';
  return 0;
}

// The reasons are made only for a state that keeps them (`why` not null).
void Say(std::string* why, std::string text) {
  if (why != nullptr) *why = std::move(text);
}

// The truth of an IFDEF or IFNDEF's symbol being defined.
Truth DefinedTruth(const DirectiveState& state, std::string_view name,
                   std::string* why) {
  if (name.empty()) {
    Say(why, "no symbol named");
    return Truth::unknown;
  }
  SymbolState found = LookUpSymbol(state.symbols, name);
  if (found.uncertain) {
    if (why != nullptr) {
      *why = std::string(name) + " was defined or undefined in a branch "
             "not decided";
    }
    return Truth::unknown;
  }
  const Symbol* symbol = found.symbol;
  Truth truth = symbol != nullptr && !symbol->constant ? Truth::true_
                                                        : Truth::false_;
  if (why != nullptr) {
    *why = "defined(" + std::string(name) + ") = " +
           std::string(TruthName(truth));
  }
  return truth;
}

Truth Negate(Truth truth) {
  if (truth == Truth::true_) return Truth::false_;
  if (truth == Truth::false_) return Truth::true_;
  return truth;
}

// The condition of an opening or ELSEIF directive, with its reason.
Truth Condition(const DirectiveState& state, DirectiveWord word,
                std::string_view rest, std::string* why) {
  if (word == DirectiveWord::ifdef || word == DirectiveWord::ifndef) {
    Truth truth = DefinedTruth(state, FirstWord(rest, nullptr), why);
    return word == DirectiveWord::ifdef ? truth : Negate(truth);
  }
  if (word == DirectiveWord::ifopt) {
    std::string_view option = TrimBlanks(rest);
    if (option.size() < 2 || !Letter(option[0]) ||
        (option[1] != '+' && option[1] != '-')) {
      if (why != nullptr) {
        *why = "not a switch: \"" + std::string(option) + "\"";
      }
      return Truth::unknown;
    }
    std::string letter(1, Upper(option[0]));
    auto found = state.switches.find(letter[0]);
    if (found == state.switches.end()) {
      Say(why, "the switch " + letter + " is not known here");
      return Truth::unknown;
    }
    Say(why, letter + found->second + " is set");
    return found->second == option[1] ? Truth::true_ : Truth::false_;
  }
  Evaluation evaluation = EvaluateCondition(rest, state.symbols, state.dialect);
  Say(why, std::move(evaluation.explanation));
  return evaluation.truth;
}

// Where the reason of a branch goes: its record, or nowhere.
std::string* Reason(DirectiveState& state, uint32_t line,
                    std::string_view body) {
  if (!state.explain) return nullptr;
  state.branches.push_back(
      {line, std::string(TrimBlanks(body)), BranchState::skipped, {}});
  return &state.branches.back().why;
}

// The reading decided for the branch just opened, in its record too.
void Decide(DirectiveState& state, OpenConditional& conditional,
            BranchState reading) {
  conditional.reading = reading;
  if (state.explain) state.branches.back().reading = reading;
}

// The reading of a branch whose condition is `truth`, after the branches
// before it (none for the first); what it decides is kept for the next.
BranchState BranchReading(OpenConditional& conditional, Truth truth,
                      uint32_t line) {
  if (truth == Truth::true_) {
    BranchState reading =
        conditional.maybe_taken ? BranchState::unknown : conditional.outer;
    conditional.surely_taken = true;
    conditional.taken_line = line;
    return reading;
  }
  if (truth == Truth::unknown) {
    conditional.maybe_taken = true;
    return BranchState::unknown;
  }
  return BranchState::skipped;
}

void Open(DirectiveState& state, DirectiveWord word, std::string_view rest,
          std::string_view body, uint32_t line) {
  OpenConditional conditional;
  conditional.outer = CurrentReading(state);
  conditional.branch = state.branches.size();
  std::string* why = Reason(state, line, body);
  BranchState reading = BranchState::skipped;
  if (conditional.outer == BranchState::skipped) {
    Say(why, "inside text not read");
  } else {
    reading = BranchReading(conditional,
                            Condition(state, word, rest, why), line);
  }
  Decide(state, conditional, reading);
  state.open.push_back(conditional);
}

// An ELSE (is_else) or ELSEIF of the innermost conditional.
// The record of the innermost conditional's open branch ends on `line`.
void EndBranchRecord(DirectiveState& state, uint32_t line) {
  if (state.explain && !state.open.empty() &&
      state.open.back().branch < state.branches.size()) {
    state.branches[state.open.back().branch].end_line = line;
  }
}

void NextBranch(DirectiveState& state, bool is_else, std::string_view rest,
                std::string_view body, uint32_t line) {
  if (state.open.empty() || state.open.back().else_seen) return;
  EndBranchRecord(state, line);
  OpenConditional& conditional = state.open.back();
  conditional.branch = state.branches.size();
  conditional.else_seen = is_else;
  std::string* why = Reason(state, line, body);
  BranchState reading = BranchState::skipped;
  if (conditional.outer == BranchState::skipped) {
    Say(why, "inside text not read");
  } else if (conditional.surely_taken) {
    if (why != nullptr) {
      *why = "the branch at line " + std::to_string(conditional.taken_line) +
             " is read";
    }
  } else {
    Truth truth = Truth::true_;
    if (!is_else) {
      truth = Condition(state, DirectiveWord::if_, rest, why);
    } else if (conditional.maybe_taken) {
      Say(why, "an earlier branch may be read");
    } else {
      Say(why, "no earlier branch is read");
    }
    reading = BranchReading(conditional, truth, line);
  }
  Decide(state, conditional, reading);
}

void Define(DirectiveState& state, std::string_view rest, bool certain) {
  std::string_view after;
  std::string_view name = FirstWord(rest, &after);
  if (!ValidSymbolName(name)) return;
  if (!certain) {
    MarkUncertain(state.symbols, name);
    return;
  }
  std::string_view value_text = after;
  while (!value_text.empty() && IsBlank(value_text.front())) {
    value_text.remove_prefix(1);
  }
  // Free Pascal takes a value only under {$MACRO ON}; otherwise the symbol
  // is defined without one. The value is the rest of the directive after
  // the blanks that follow ":=", its trailing blanks kept ("3 " is no
  // number to the compiler).
  if (value_text.starts_with(":=") && state.macros &&
      state.dialect == Dialect::free_pascal) {
    value_text.remove_prefix(2);
    while (!value_text.empty() && IsBlank(value_text.front())) {
      value_text.remove_prefix(1);
    }
    DefineSymbol(state.symbols, name, value_text);
  } else {
    DefineSymbol(state.symbols, name);
  }
}

void ModeSwitch(DirectiveState& state, std::string_view rest, bool certain) {
  std::string_view after;
  std::string_view name = FirstWord(rest, &after);
  if (!Is(name, "UNICODESTRINGS")) return;
  char sign = TrimBlanks(after).empty() ? '+' : OnOff(after);
  for (std::string_view symbol : {"FPC_UNICODESTRINGS", "UNICODE"}) {
    if (!certain) {
      MarkUncertain(state.symbols, symbol);
    } else if (sign == '+') {
      DefineSymbol(state.symbols, symbol);
    } else if (sign == '-') {
      UndefineSymbol(state.symbols, symbol);
    }
  }
}

// Every directive that is no conditional, where the text is read.
void Setting(DirectiveState& state, ClassifiedWord word,
             std::string_view rest, std::string_view body, bool certain) {
  if (word.word == DirectiveWord::define) {
    Define(state, rest, certain);
  } else if (word.word == DirectiveWord::undef) {
    std::string_view name = FirstWord(rest, nullptr);
    if (!ValidSymbolName(name)) return;
    if (certain) {
      UndefineSymbol(state.symbols, name);
    } else {
      MarkUncertain(state.symbols, name);
    }
  } else if (word.word == DirectiveWord::macro) {
    char sign = OnOff(rest);
    if (sign != 0) state.macros = sign == '+';
  } else if (word.word == DirectiveWord::mode) {
    std::string_view mode = FirstWord(rest, nullptr);
    if (!ModeSymbols(mode)) return;
    if (certain) {
      SetMode(state, mode);
    } else {
      state.mode_certain = false;
      for (std::string_view symbol : AllModeSymbols()) {
        MarkUncertain(state.symbols, symbol);
      }
    }
  } else if (word.word == DirectiveWord::modeswitch) {
    ModeSwitch(state, rest, certain);
  } else if (!ShortSwitches(state, body, certain) &&
             word.word == DirectiveWord::long_switch) {
    char sign = OnOff(rest);
    if (sign != 0) SetSwitch(state, word.letter, sign, certain);
  }
}

}  // namespace

DirectiveState StartDirectives(SymbolTable symbols, Dialect dialect,
                               std::string_view mode) {
  DirectiveState state;
  state.symbols = std::move(symbols);
  state.dialect = dialect;
  if (!mode.empty()) SetMode(state, mode);
  return state;
}

BranchState CurrentReading(const DirectiveState& state) {
  return state.open.empty() ? BranchState::taken : state.open.back().reading;
}

bool SetMode(DirectiveState& state, std::string_view mode) {
  std::optional<std::vector<std::string_view>> symbols = ModeSymbols(mode);
  if (!symbols) return false;
  // DELPHI's default of ansistrings leaves the unicodestring symbols as
  // they were (fpc 3.2.2: {$DEFINE UNICODE} {$MODE DELPHI} keeps UNICODE);
  // every other mode without a string default undefines them.
  bool keeps_string_symbols = SameWithoutCase(mode, "DELPHI");
  for (std::string_view symbol : AllModeSymbols()) {
    if (keeps_string_symbols &&
        (symbol == "UNICODE" || symbol == "FPC_UNICODESTRINGS")) {
      continue;
    }
    UndefineSymbol(state.symbols, symbol);
  }
  for (std::string_view symbol : *symbols) {
    DefineSymbol(state.symbols, symbol);
  }
  state.mode = AsciiLower(mode);
  state.mode_certain = true;
  return true;
}

BranchState ApplyDirective(DirectiveState& state, std::string_view body,
                       uint32_t line) {
  std::string_view rest;
  ClassifiedWord word = ClassifyDirectiveWord(FirstWord(body, &rest));
  if (word.word == DirectiveWord::ifdef || word.word == DirectiveWord::ifndef ||
      word.word == DirectiveWord::ifopt || word.word == DirectiveWord::if_) {
    Open(state, word.word, rest, body, line);
  } else if (word.word == DirectiveWord::elseif) {
    NextBranch(state, false, rest, body, line);
  } else if (word.word == DirectiveWord::else_) {
    NextBranch(state, true, rest, body, line);
  } else if (word.word == DirectiveWord::endif ||
             word.word == DirectiveWord::ifend) {
    EndBranchRecord(state, line);
    if (!state.open.empty()) state.open.pop_back();
  } else {
    BranchState reading = CurrentReading(state);
    if (reading != BranchState::skipped) {
      Setting(state, word, rest, body, reading == BranchState::taken);
    }
  }
  return CurrentReading(state);
}

size_t EndDirectives(DirectiveState& state) {
  size_t open = state.open.size();
  state.open.clear();
  return open;
}

std::string_view ReadingName(BranchState reading) {
  switch (reading) {
    case BranchState::taken: return "taken";
    case BranchState::skipped: return "skipped";
    case BranchState::unknown: break;
  }
  return "unknown";
}
