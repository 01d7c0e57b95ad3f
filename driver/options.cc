// Reading the command line: each argument is one word as the shell handed
// it over; those beginning with "-" are options until a "--", the others
// masks.
#include "driver/options.h"

#include "report/report_forms.h"

namespace {

// "--format=VALUE": the format, or why VALUE is none.
bool TakeFormat(std::string_view value, std::string& format,
                std::string& error) {
  // On a bad value the format keeps what it had, and the error lists the accepted names.
  if (!IsReportFormat(value)) {
    error = "unknown format '" + std::string(value) + "' (" +
            ReportFormatNames() + ")";
    return false;
  }
  format = value;
  return true;
}

// A list option's value, each ";"-separated part of it an entry; empty
// parts name nothing.
void TakeList(std::string_view value, std::vector<std::string>& into) {
  // Each round cuts off one part and its separator: "a;;b" gives "a", skips the empty part and
  // ends with "b". A value that is empty or only separators adds nothing and is no error.
  while (!value.empty()) {
    size_t end = value.find(';');
    std::string_view part = value.substr(0, end);
    if (!part.empty()) into.emplace_back(part);
    if (end == std::string_view::npos) break;
    value.remove_prefix(end + 1);
  }
}

// The options of the unit graph that take a value: the short form as fpc
// writes it (its value joined, or the next argument), the long form with
// "=".
struct ListOption {
  std::string_view short_form;  // "" when there is none
  std::string_view long_form;
  // A pointer to member lets one table fill different lists of Options; ParseOptions applies it to
  // the object it is building.
  std::vector<std::string> Options::*list;
};

constexpr ListOption kListOptions[] = {
    {"-Fu", "--unit-path", &Options::unit_paths},
    {"-Fi", "--include-path", &Options::include_paths},
    {"", "--scope", &Options::scopes},
    {"", "--exclude", &Options::excludes},
};

// The options that take one value, always written "--NAME=VALUE"; given
// again, the later value stands (--from adds one more start).
struct ValueOption {
  std::string_view name;
  // An entry with a text member needs no code of its own to store its value. --from appends to a
  // list, while --fail-on and --depth have their values checked and converted.
  std::string Options::*text;  // nullptr: handled by name below
};

constexpr ValueOption kValueOptions[] = {
    {"--why", &Options::why},
    {"--from", nullptr},
    {"--impact", &Options::impact},
    {"--fail-on", nullptr},
    {"--config", &Options::config_file},
    {"--baseline", &Options::baseline},
    {"--write-baseline", &Options::write_baseline},
    {"--focus", &Options::focus},
    {"--depth", nullptr},
};

// "--fail-on=VALUE": the level, or why VALUE is none.
bool TakeLevel(std::string_view value, std::optional<CycleLevel>& level,
               std::string& error) {
  // The level is set only for a known word. It stays empty when the option isn't given, so even
  // "none" counts as given when CheckCombination looks for --cycles.
  if (value == "interface") {
    level = CycleLevel::interface_;
  } else if (value == "any") {
    level = CycleLevel::any;
  } else if (value == "none") {
    level = CycleLevel::none;
  } else {
    error = "unknown level '" + std::string(value) +
            "' for '--fail-on' (interface, any or none)";
    return false;
  }
  return true;
}

// "--depth=N": a count of uses, 0 to 1,000,000.
bool TakeDepth(std::string_view value, uint32_t& depth, std::string& error) {
  uint32_t n = 0;
  // Seven digits at most keep n at 9,999,999 or below, far from overflowing 32 bits. So "1000000"
  // is accepted, "1000001" fails the range check, and "00000001" is refused for its length.
  bool digits = !value.empty() && value.size() <= 7;
  for (char c : value) {
    if (c < '0' || c > '9') digits = false;
    // After the first character that isn't a digit nothing more is added, and the value is refused
    // below.
    if (digits) n = n * 10 + static_cast<uint32_t>(c - '0');
  }
  if (!digits || n > 1000000) {
    error = "'--depth' wants a number of uses, not '" + std::string(value) + "'";
    return false;
  }
  depth = n;
  return true;
}

// The option that picked each report of its own, with its form.
struct Pick {
  // Holds the argument as typed, value included, because the messages about clashing options quote
  // it.
  std::string option;
  std::string_view form;
};

// The checks once every argument is read: the reports picked go together,
// and each option that serves another has it.
std::string CheckCombination(Options& options, const std::vector<Pick>& picks,
                             bool format_given, bool depth_given) {
  for (const Pick& pick : picks) {
    // Comparing with the first pick is enough, since forms that all equal it equal each other.
    // --check and --baseline=FILE share the form "check" and go together; --units and --cycles do
    // not.
    if (pick.form != picks[0].form) {
      return "options '" + picks[0].option + "' and '" + pick.option +
             "' do not go together";
    }
  }
  if (!picks.empty()) {
    std::string_view form = picks[0].form;
    // An explicit "text" is let through and replaced by the picked form, so --units --format=text
    // gives the units report while --cycles --format=json is an error.
    if (format_given && options.format != form && options.format != "text") {
      return "options '" + picks[0].option + "' and '--format=" +
             options.format + "' do not go together";
    }
    // Must be set before the checks below, which go by the final format: --cycles with
    // --only-cycles fails because "cycles" is not a drawing.
    options.format = form;
  }
  // Gives the message when an option stands without the one it serves, and an empty string
  // otherwise.
  auto needs = [&](bool given, std::string_view option,
                   std::string_view wanted) {
    return given ? "option '" + std::string(option) + "' needs " +
                       std::string(wanted)
                 : std::string();
  };
  std::string error;
  bool drawing = options.format == "dot" || options.format == "mermaid";
  // Each check runs only while no error is set, so the first one that fails supplies the message.
  if (error.empty()) error = needs(!options.from.empty() && options.why.empty(),
                                   "--from", "--why=UNIT");
  // Tests whether a level was given, not which one.
  if (error.empty()) error = needs(options.fail_on && options.format != "cycles",
                                   "--fail-on", "--cycles");
  if (error.empty()) error = needs(options.only_cycles && !drawing,
                                   "--only-cycles", "--format=dot or mermaid");
  if (error.empty()) error = needs(!options.focus.empty() && !drawing,
                                   "--focus", "--format=dot or mermaid");
  // Uses the flag and not the depth itself, because a depth equal to the default would look as if
  // the option had not been given.
  if (error.empty()) error = needs(depth_given && options.focus.empty(),
                                   "--depth", "--focus=UNIT");
  if (error.empty() && options.only_cycles && !options.focus.empty()) {
    error = "options '--only-cycles' and '--focus' do not go together";
  }
  return error;
}

}  // namespace

// driver/modern_run_test.cc compares the first 40 bytes of the help output, so a change to the
// usage line has to be made there too.
const std::string_view kUsageText =
    "Usage: unitxref [OPTION]... [MASK]...\n"
    "Cross-reference the units that Pascal sources use: for every unit and\n"
    "include file, the files that name it. Without a MASK, asks for one.\n"
    "\n"
    "  --modern           read the sources as Free Pascal and Delphi do\n"
    "                     (// comments, every branch of a conditional,\n"
    "                     dotted names, files of any size)\n"
    "  --format=FORMAT    text (the default), json, dot (a Graphviz graph),\n"
    "                     tsv (one use a line), units (as --units) or\n"
    "                     mermaid (the unit graph for Markdown)\n"
    "  --units            the unit graph as text: each unit with its file,\n"
    "                     what it uses and includes, who uses it; then the\n"
    "                     unresolved names, duplicates and orphans\n"
    "  -r, --recursive    also every directory below each mask's directory\n"
    "  -q, --quiet        no banner, scan notice, progress or closing message\n"
    "  -h, --help         show this help and end\n"
    "  -V, --version      show the version and end\n"
    "  --                 every later argument is a mask\n"
    "\n"
    "The unit graph (these turn the modern reading on; json, dot and tsv\n"
    "then show the graph):\n"
    "  -Fu DIR, -FuDIR, --unit-path=DIR\n"
    "                     look for used units in DIR (as NAME.pas, .pp, .p)\n"
    "                     and read the files found there too\n"
    "  -Fi DIR, -FiDIR, --include-path=DIR\n"
    "                     look for include files in DIR too\n"
    "  --scope=NAME       look a unit not found up as NAME.UNIT as well\n"
    "  --exclude=PATTERN  leave out the units and includes whose names match\n"
    "                     (* for any run, without regard to case)\n"
    "  --internal         draw only the units of the files read\n"
    "Each may be given again, and takes a ;-separated list.\n"
    "\n"
    "One configuration, as the compiler reads it (any of -d, -u, --target,\n"
    "--compiler, -M, --explain turns it on; conditionals are evaluated and\n"
    "only the branches taken are read, those not decided as without it):\n"
    "  -d NAME, -dNAME, --define=NAME[=VALUE]\n"
    "                     define a symbol (fpc's NAME:=VALUE too)\n"
    "  -u NAME, -uNAME, --undefine=NAME\n"
    "                     undefine a symbol the compiler predefines\n"
    "  --target=OS-CPU    Free Pascal 3.2.2's symbols for that target\n"
    "                     (default the host's, e.g. linux-x86_64)\n"
    "  --compiler=delphi --compiler-version=N [--platform=Win32|Win64]\n"
    "                     Delphi's symbols for CompilerVersion N (35: 11)\n"
    "  -M MODE, -MMODE, --mode=MODE\n"
    "                     the mode each file starts in (fpc, objfpc,\n"
    "                     delphi, tp, macpas, iso, ...)\n"
    "  --build-mode=NAME  a Lazarus project's build mode\n"
    "  --build-config=NAME  a Delphi project's configuration (Debug, ...)\n"
    "  --explain=UNIT     why each use of UNIT is read or not, in place of\n"
    "                     the report\n"
    "  --implicit         also the units the compiler adds by itself\n"
    "                     (System; ObjPas; SysInit), in section implicit\n"
    "\n"
    "A project file (.lpi, .lpk, .dproj) in place of a MASK stands for its\n"
    "sources, search paths, defines and mode, in one configuration.\n"
    "Analyses of the unit graph (each writes a report of its own):\n"
    "  --cycles           each cycle of uses, edge by edge with file, line\n"
    "                     and section; status 1 on an interface cycle\n"
    "  --fail-on=LEVEL    with --cycles, status 1 on a cycle of LEVEL:\n"
    "                     interface (the default), any or none\n"
    "  --why=UNIT         the shortest chain of uses from each program,\n"
    "                     library and package to UNIT; status 1 if none\n"
    "  --from=UNIT        with --why, start at UNIT instead (again: more)\n"
    "  --impact=UNIT      every unit that uses UNIT, directly or not\n"
    "  --check            the project file's [[forbid]] rules: status 1 on a\n"
    "                     violation\n"
    "  --baseline=FILE    check, ignoring the violations FILE holds\n"
    "  --write-baseline=FILE\n"
    "                     check, and record the violations in FILE\n"
    "  --config=FILE      the project file (default: ./.unitxref.toml)\n"
    "  --only-cycles      draw (dot, mermaid) the units of cycles only\n"
    "  --focus=UNIT       draw UNIT and the units within --depth=N uses of\n"
    "                     it, either way (N is 1 by default)\n"
    "\n"
    "A MASK names files of one directory: 'src/*.pas' (quote it, or the\n"
    "shell expands it into names, which works as well). In the modern\n"
    "reading a directory stands for its Pascal sources. Several masks are\n"
    "scanned in turn, each file once. The report goes to standard output;\n"
    "everything else to the terminal.\n";

// The same test expects this line exactly, newline included.
const std::string_view kVersionLine = "unitxref 1.0\n";

// Takes the arguments from left to right and returns at the first error, with the options read so
// far still in the result. Each word is tried as a mask, a list option, a value option, a
// configuration option and then a plain switch. --help and --version are only recorded, so a bad
// option behind them still sets the error. What depends on several options together is checked
// after the loop, which makes their order on the command line unimportant.
ParsedOptions ParseOptions(std::span<const std::string> arguments,
                           bool slash_question_is_help) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  bool only_masks = false;
  bool format_given = false;
  bool depth_given = false;
  std::vector<Pick> picks;
  for (size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    // A view into the caller's argument, as value is below; what has to last is copied into the
    // options.
    std::string_view word = argument;
    // Comes before the mask test, because "/?" doesn't begin with "-" and would be taken for a
    // file name. Without the flag it is exactly that.
    if (!only_masks && slash_question_is_help && word == "/?") {
      options.help = true;
      continue;
    }
    // The test for an empty word must come before word[0]. After "--" even a word such as "-r"
    // lands here and becomes a mask.
    if (only_masks || word.empty() || word[0] != '-') {
      // An empty argument names no file.
      if (!word.empty()) options.masks.push_back(argument);
      continue;
    }
    const ListOption* list = nullptr;
    std::string_view value;
    for (const ListOption& option : kListOptions) {
      // The empty short form of --scope and --exclude has to be skipped, since any word starts
      // with an empty string.
      if (!option.short_form.empty() && word.starts_with(option.short_form)) {
        list = &option;
        value = word.substr(option.short_form.size());
        // "-Fusrc" carries its value along; a bare "-Fu" takes the next argument.
        if (value.empty()) {
          if (at + 1 == arguments.size()) {
            parsed.error = "option '" + std::string(option.short_form) +
                           "' needs a directory";
            return parsed;
          }
          // Moving the index uses the next argument up, so the loop doesn't read it again as a
          // mask or option. It is taken whatever it looks like, even with a leading "-".
          value = arguments[++at];
        }
      } else if (word.starts_with(option.long_form) &&
                 word.substr(option.long_form.size()).starts_with("=")) {
        list = &option;
        value = word.substr(option.long_form.size() + 1);
      } else if (word == option.long_form) {
        // The long form doesn't take the next argument as its value, so without "=" it is an error
        // and not a silent guess.
        parsed.error = "option '" + std::string(option.long_form) +
                       "' needs a value: " + std::string(option.long_form) +
                       "=...";
        return parsed;
      }
      if (list != nullptr) break;
    }
    const ValueOption* valued = nullptr;
    // The "=" must follow the name directly, so a longer word that merely begins with an option's
    // name isn't matched. A word already found to be a list option matches nothing here, and its
    // value stays as it was.
    for (const ValueOption& option : kValueOptions) {
      if (word.starts_with(option.name) &&
          word.substr(option.name.size()).starts_with("=")) {
        valued = &option;
        value = word.substr(option.name.size() + 1);
      } else if (word == option.name) {
        parsed.error = "option '" + std::string(option.name) +
                       "' needs a value: " + std::string(option.name) + "=...";
        return parsed;
      }
      if (valued != nullptr) break;
    }
    if (list != nullptr) {
      // "--scope=a;b" appends both names to what earlier uses of the option left there.
      TakeList(value, options.*(list->list));
      options.modern = true;
    } else if (valued != nullptr) {
      std::string_view name = valued->name;
      // The two exceptions refuse an empty value themselves, with messages that say what they
      // accept.
      if (value.empty() && name != "--fail-on" && name != "--depth") {
        parsed.error = "option '" + std::string(name) + "' needs a value: " +
                       std::string(name) + "=...";
        return parsed;
      }
      // Plain assignment makes the last use win, while --from on the next line adds to its list.
      if (valued->text != nullptr) options.*(valued->text) = value;
      if (name == "--from") options.from.emplace_back(value);
      if (name == "--fail-on" &&
          !TakeLevel(value, options.fail_on, parsed.error)) {
        return parsed;
      }
      if (name == "--depth") {
        if (!TakeDepth(value, options.depth, parsed.error)) return parsed;
        // Set only after the number is accepted; CheckCombination then asks for --focus.
        depth_given = true;
      }
      // The argument goes in whole, so a clash names "--why=UNIT" with the unit the user typed.
      if (name == "--why") picks.push_back({argument, "why"});
      if (name == "--impact") picks.push_back({argument, "impact"});
      if (name == "--baseline" || name == "--write-baseline") {
        picks.push_back({argument, "check"});
      }
      // Each of them is about the unit graph, except the project file's
      // name, which changes nothing by itself.
      if (name != "--config") options.modern = true;
    } else if (TakeConfigOption(arguments, at, options.config, parsed.error)) {
      // An error here means that the word was recognized as a configuration option but could not
      // be used, so it must not go on to the unknown-option message.
      if (!parsed.error.empty()) return parsed;
      options.modern = true;
    } else if (word == "--") {
      // Reached only the first time; a second "--" is already a mask.
      only_masks = true;
    } else if (word == "--modern") {
      options.modern = true;
    } else if (word == "-r" || word == "--recursive") {
      options.recursive = true;
    } else if (word == "-h" || word == "--help") {
      options.help = true;
    } else if (word == "-V" || word == "--version") {
      options.version = true;
    } else if (word == "-q" || word == "--quiet") {
      options.quiet = true;
    } else if (word == "--units") {
      picks.push_back({argument, "units"});
      options.modern = true;
    } else if (word == "--cycles") {
      picks.push_back({argument, "cycles"});
      options.modern = true;
    } else if (word == "--check") {
      picks.push_back({argument, "check"});
      options.modern = true;
    } else if (word == "--only-cycles") {
      options.only_cycles = true;
      options.modern = true;
    } else if (word == "--internal") {
      options.internal = true;
      options.modern = true;
    } else if (word.starts_with("--format=")) {
      // 9 is the length of "--format=", so the rest of the word is the value, possibly empty.
      if (!TakeFormat(word.substr(9), options.format, parsed.error)) {
        return parsed;
      }
      // Lets CheckCombination tell a format the user asked for from the default.
      format_given = true;
    } else if (word == "--format") {
      parsed.error = "option '--format' needs a value: " +
                     ReportFormatNames("--format=");
      return parsed;
    } else {
      parsed.error = "unknown option '" + argument + "'";
      return parsed;
    }
  }
  // Waits until all arguments are read, so --focus=X may stand before or after --format=dot. It
  // also puts a picked report's form into options.format, which the lookup below relies on.
  parsed.error = CheckCombination(options, picks, format_given, depth_given);
  if (!parsed.error.empty()) return parsed;
  // A form that only the modern reading has turns it on.
  if (FindReportForm(options.format, Reading::classic) == nullptr) {
    options.modern = true;
  }
  return parsed;
}
