// Project files given as arguments in place of masks: a Lazarus project
// (.lpi) or package (.lpk), or a Delphi project (.dproj). Each is read for
// the build the options choose (--build-mode, --build-config, --platform,
// the target) and stands for its main source (a package: its files), its
// unit and include search paths, unit scopes, defines and mode, relative
// to the project file's directory; it turns one configuration on (Delphi's
// for a .dproj). A .dpr, .lpr or .dpk is a source like any other: the
// program read with its "in 'path'" units.
#pragma once

#include <string>
#include <vector>

#include "driver/options.h"

// Reads every project file among `options.masks` (through DOS) into
// `options`. Gives "" or the error that ends the run ("app.lpi:12: ...",
// with the line for malformed XML); `warnings` gets what the project says
// that could not be followed, one line each.
std::string TakeProjectFiles(Options& options,
                             std::vector<std::string>& warnings);
