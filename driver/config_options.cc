// Reading the options of one configuration from the command line.
#include "driver/config_options.h"

#include <string_view>

namespace {

// A short option as fpc writes it, its value joined ("-dDEBUG") or in the
// next argument ("-d DEBUG"), or a long one with "=".
struct ValueOption {
  // An empty text is a prefix of every word, so a row without a short form must be passed over
  // before the prefix is tested.
  std::string_view short_form;  // "" when there is none
  std::string_view long_form;
  std::string_view what;        // what the value is, for the error
  bool configures;              // giving it switches to one configuration
};

// A new row also needs a branch in Store, whose last branch takes any name it does not list as the
// platform. The two build options leave the run's configuration switch alone.
constexpr ValueOption kValueOptions[] = {
    {"-d", "--define", "a symbol", true},
    {"-u", "--undefine", "a symbol", true},
    {"-M", "--mode", "a mode", true},
    {"", "--target", "a target", true},
    {"", "--compiler", "a compiler", true},
    {"", "--compiler-version", "a version", true},
    {"", "--platform", "a platform", true},
    {"", "--explain", "a unit", true},
    {"", "--build-mode", "a build mode", false},
    {"", "--build-config", "a configuration", false},
};

// Defines and undefines add up over the command line in the order given. The other options hold
// one value, so the last one given stands.
void Store(const ValueOption& option, std::string_view value,
           ConfigOptions& options) {
  std::string text(value);
  std::string_view name = option.long_form;
  if (name == "--define") {
    options.defines.push_back(text);
  } else if (name == "--undefine") {
    options.undefines.push_back(text);
  } else if (name == "--mode") {
    options.mode = text;
  } else if (name == "--target") {
    options.target = text;
  } else if (name == "--compiler") {
    options.compiler = text;
  } else if (name == "--compiler-version") {
    options.compiler_version = text;
  } else if (name == "--explain") {
    options.explain = text;
  } else if (name == "--build-mode") {
    options.build_mode = text;
  } else if (name == "--build-config") {
    options.build_config = text;
  } else {
    options.platform = text;
  }
  if (option.configures) options.configured = true;
}

}  // namespace

// The result says only whether the argument belongs here. A known option without a value gives
// true as well, so the caller has to look at `error` too.
bool TakeConfigOption(std::span<const std::string> arguments, size_t& at,
                      ConfigOptions& options, std::string& error) {
  std::string_view word = arguments[at];
  if (word == "--implicit") {
    options.implicit = true;
    return true;
  }
  for (const ValueOption& option : kValueOptions) {
    std::string_view value;
    if (!option.short_form.empty() && word.starts_with(option.short_form)) {
      value = word.substr(option.short_form.size());
      if (value.empty()) {
        if (at + 1 == arguments.size()) {
          error = "option '" + std::string(option.short_form) + "' needs " +
                  std::string(option.what);
          return true;
        }
        // Moving `at` on keeps the caller from reading the value as an argument of its own: for
        // "-d DEBUG" it ends on "DEBUG".
        value = arguments[++at];
      }
    } else if (word.starts_with(option.long_form) &&
               word.substr(option.long_form.size()).starts_with("=")) {
      // The "=" must follow the name directly, so "--compiler-version=35" is not taken by the
      // "--compiler" row, where "-version=35" is left over. Only the first "=" is cut off:
      // "--define=A=1" gives "A=1".
      value = word.substr(option.long_form.size() + 1);
    } else if (word == option.long_form) {
      error = "option '" + std::string(option.long_form) + "' needs " +
              std::string(option.what) + ": " +
              std::string(option.long_form) + "=...";
      return true;
    } else {
      continue;
    }
    // Reached by "--define=" and by "-d" followed by an empty argument.
    if (value.empty()) {
      error = "option '" + std::string(word) + "' needs " +
              std::string(option.what);
      return true;
    }
    Store(option, value, options);
    return true;
  }
  return false;
}
