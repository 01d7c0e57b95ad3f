// Reading the command line: each argument is one word as the shell handed
// it over; those beginning with "-" are options until a "--", the others
// masks.
#include "driver/options.h"

#include "report/report_forms.h"

namespace {

// "--format=VALUE": the format, or why VALUE is none.
bool TakeFormat(std::string_view value, std::string& format,
                std::string& error) {
  if (!IsReportFormat(value)) {
    error = "unknown format '" + std::string(value) + "' (" +
            ReportFormatNames() + ")";
    return false;
  }
  format = value;
  return true;
}

}  // namespace

const std::string_view kUsageText =
    "Usage: unitxref [OPTION]... [MASK]...\n"
    "Cross-reference the units that Pascal sources use: for every unit and\n"
    "include file, the files that name it. Without a MASK, asks for one.\n"
    "\n"
    "  --modern          read the sources as Free Pascal and Delphi do\n"
    "                    (// comments, every branch of a conditional,\n"
    "                    dotted names, files of any size)\n"
    "  --format=FORMAT   text (the default), json or dot (a Graphviz graph)\n"
    "  -r, --recursive   also every directory below each mask's directory\n"
    "      --help        show this help and end\n"
    "      --version     show the version and end\n"
    "  --                every later argument is a mask\n"
    "\n"
    "A MASK names files of one directory: 'src/*.pas' (quote it, or the\n"
    "shell expands it into names, which works as well). Several masks are\n"
    "scanned in turn, each file once. The report goes to standard output;\n"
    "everything else to the terminal.\n";

const std::string_view kVersionLine = "unitxref 1.0\n";

ParsedOptions ParseOptions(std::span<const std::string> arguments,
                           bool slash_question_is_help) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  bool only_masks = false;
  for (const std::string& argument : arguments) {
    std::string_view word = argument;
    if (!only_masks && slash_question_is_help && word == "/?") {
      options.help = true;
      continue;
    }
    if (only_masks || word.empty() || word[0] != '-') {
      // An empty argument names no file.
      if (!word.empty()) options.masks.push_back(argument);
      continue;
    }
    if (word == "--") {
      only_masks = true;
    } else if (word == "--modern") {
      options.modern = true;
    } else if (word == "-r" || word == "--recursive") {
      options.recursive = true;
    } else if (word == "--help") {
      options.help = true;
    } else if (word == "--version") {
      options.version = true;
    } else if (word.starts_with("--format=")) {
      if (!TakeFormat(word.substr(9), options.format, parsed.error)) {
        return parsed;
      }
    } else if (word == "--format") {
      parsed.error = "option '--format' needs a value: " +
                     ReportFormatNames("--format=");
      return parsed;
    } else {
      parsed.error = "unknown option '" + argument + "'";
      return parsed;
    }
  }
  return parsed;
}
