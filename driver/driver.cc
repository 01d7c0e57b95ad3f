// The main flow: the command line, banner, FileMasks, scan inside the
// ErrorGuard, report on standard output in the form asked for, and the exit
// status.
#include "driver/driver.h"

#include <string>
#include <vector>

#include "config/baseline.h"
#include "dos/dos_files.h"
#include "dos/process.h"
#include "dos/video.h"
#include "driver/error_guard.h"
#include "driver/fatal_diagnostic.h"
#include "driver/graph_analysis.h"
#include "driver/line_input.h"
#include "driver/options.h"
#include "driver/project_arguments.h"
#include "driver/project_files.h"
#include "driver/run_configuration.h"
#include "graph/project_graph.h"
#include "report/report_forms.h"
#include "runtime/console.h"
#include "runtime/devices.h"
#include "runtime/errors.h"
#include "runtime/formatter.h"
#include "runtime/keyboard.h"
#include "runtime/memory.h"
#include "runtime/program_end.h"
#include "runtime/screen.h"
#include "scan/file_loop.h"
#include "scan/include_files.h"
#include "scan/source_masks.h"
#include "scan/unit_resolver.h"
#include "store/usage_store.h"

std::vector<std::string> GetFileMasks(const Options& options) {
  if (!options.masks.empty()) return options.masks;
  WriteString("Press ENTER to abort.\n");
  WriteString("File Mask to Scan: ");
  std::optional<std::string_view> line = ReadLine();
  if (!line || line->empty()) return {};
  return {std::string(*line)};
}

namespace {

bool StoreHasPair() {
  bool any = false;
  EachUsage([&](std::string_view, std::string_view) {
    any = true;
    return false;
  });
  return any;
}

// -q: the banner, the scan notice, the progress line and the closing
// messages are not written.
bool quiet = false;

void Say(std::string_view text) {
  if (!quiet) WriteString(text);
}

[[noreturn]] void Terminate(int status = 1) {
  Say("Terminated.\n");
  EndProgram(status);
}

// A run that cannot start: one line on standard error, and a hint for a
// command line that cannot be used; nothing scanned.
[[noreturn]] void StartError(const std::string& why, bool hint) {
  SelectOutput(Device::stderr_);
  WriteString("unitxref: " + why + "\n");
  if (hint) WriteString("Try 'unitxref --help' for more information.\n");
  EndProgram(2);
}

[[noreturn]] void UsageError(const std::string& why) { StartError(why, true); }

// A project file or baseline that cannot be used: each fault on a line of
// its own, with the file and line; nothing scanned.
void ConfigErrors(const std::vector<ConfigError>& errors) {
  if (errors.empty()) return;
  SelectOutput(Device::stderr_);
  for (const ConfigError& error : errors) {
    WriteString("unitxref: " + DescribeConfigError(error) + "\n");
  }
  EndProgram(2);
}

// The masks to scan: those given, or the one typed at the prompt; in the
// modern reading a directory stands for its sources, and a directory that
// does not exist ends the run.
std::vector<std::string> ScanMasks(const Options& options) {
  std::vector<std::string> masks = GetFileMasks(options);
  if (!options.modern || masks.empty()) return masks;
  SourceMasks expanded = ExpandSourceMasks(masks);
  if (!expanded.error.empty()) StartError(expanded.error, false);
  return expanded.masks;
}

// Text for other programs, on standard output as it is: LF line ends.
[[noreturn]] void WriteAndEnd(std::string_view text) {
  SetOutputTranslation(Device::stdout_, false);
  SelectOutput(Device::stdout_);
  WriteString(text);
  FlushOutput(Device::stdout_);
  EndProgram(0);
}

// The report in the form asked for, written to standard output. DOS text
// comes after the banner, with CR LF line ends; every other form is the
// report alone, as it is.
void WriteReportAs(const ReportForm& form, const ReportInput& input) {
  if (!form.dos_text) SetOutputTranslation(Device::stdout_, false);
  if (form.dos_text) Say("\n" + std::string(kBannerText) + "\n\n");
  ReportSink sink{[](std::string_view text) { WriteString(text); },
                  [] { return KeyPressed(); }};
  // On the terminal a name's CR and LF show as their glyphs.
  if (DeviceIsConsole(Device::stdout_)) {
    sink.write_name = [](std::string_view name) { WriteCharacters(name); };
  }
  form.write(input, sink);
}

// --write-baseline: the violations found, as the baseline of later checks.
void RecordBaseline(const Options& options, GraphAnalysis& analysis) {
  std::string text = WriteBaseline(BaselineKeysOf(analysis.violations));
  int error = DosWriteWhole(options.write_baseline, text);
  if (error != 0) {
    SelectOutput(Device::stderr_);
    WriteString("unitxref: cannot write " + options.write_baseline + ": " +
                std::string(DosErrorText(error)) + "\n");
    EndProgram(2);
  }
  analysis.written_baseline = options.write_baseline;
}

// What the run reads besides the masks' files: with a form of the unit
// graph, or a unit or include path, the files that names name.
bool Resolves(const ReportForm& form, const Options& options) {
  return form.unit_graph || !options.unit_paths.empty() ||
         !options.include_paths.empty();
}

// A key stopped the modern reading's scan: the key is taken, so that the
// report of the files read is written whole, and the screen says how far
// the scan got. (The classic reading leaves the key waiting: its report
// then writes its first entry only.)
void NoteStopByKey(const ScanResult& scan) {
  TakeKey();
  WriteString("\nStopped by a key after " + std::to_string(scan.visited) +
              (scan.visited == 1 ? " file.\n" : " files.\n"));
}

}  // namespace

void StartRun(uint8_t* block, size_t size) {
  InitMemory(block, size);
  ResetUsageStore();
  SetModernConfiguration(nullptr);
  ConsoleStart();
  InstallFailureHandling();
  ResetLineInput();
}

void ProgramMain() {
  size_t size = MemoryBlockSize();
  uint8_t* block = ReserveMemoryBlock(size);
  if (block == nullptr) StartupFailure();
  StartRun(block, size);

  ParsedOptions parsed = ParseOptions(CommandArguments());
  if (!parsed.error.empty()) UsageError(parsed.error);
  Options& options = parsed.options;
  if (options.help) WriteAndEnd(kUsageText);
  if (options.version) WriteAndEnd(kVersionLine);
  // The project's own settings and the baseline, before anything is
  // written: a fault in either scans nothing.
  std::vector<ConfigError> config_errors;
  ApplyProjectFile(options, config_errors);
  GraphAnalysis analysis;
  ReadBaselineFile(options, analysis, config_errors);
  ConfigErrors(config_errors);
  if (options.format == "check" && options.rules.empty()) {
    StartError("nothing to check: no [[forbid]] rule in " +
                   (options.config_file.empty()
                        ? std::string(kProjectConfigName)
                        : options.config_file),
               false);
  }
  quiet = options.quiet;
  // Project files stand for their sources and settings; one that cannot be
  // read ends the run before anything is written.
  std::vector<std::string> project_warnings;
  std::string project_error =
      TakeProjectFiles(parsed.options, project_warnings);
  if (!project_error.empty()) StartError(project_error, false);
  // One configuration, when the options name one: checked before anything
  // is written, and set for the whole scan.
  RunConfiguration configuration;
  if (options.config.implicit && !options.config.configured) {
    UsageError("option '--implicit' needs a configuration (-d, -u, --target, "
               "--compiler or -M)");
  }
  if (options.config.configured) {
    std::string why;
    if (!MakeRunConfiguration(options.config, configuration, why)) {
      UsageError(why);
    }
    SetModernConfiguration(&configuration.reading);
  }

  // Masks given are looked at before anything is written.
  std::vector<std::string> masks;
  if (!options.masks.empty()) masks = ScanMasks(options);
  SetRetraceSync(true);
  std::string banner = "\n" + std::string(kBannerText) + "\n";
  Say(banner);
  Say("May be redirected to a file with unitxref > filename.\n\n");
  for (const std::string& warning : project_warnings) {
    WriteString("unitxref: " + warning + "\n");
  }

  if (options.masks.empty()) masks = ScanMasks(options);
  if (masks.empty()) Terminate();
  // A configuration reads each include it finds in place.
  IncludeFiles include_files(options.include_paths);
  IncludeReader include_reader = include_files.Reader();
  IncludeReader ahead_reader = include_files.AheadReader();
  if (options.config.configured) {
    include_files.NoteFirstFile(masks.front());
    configuration.reading.includes = &include_reader;
    configuration.reading.includes_ahead = &ahead_reader;
    configuration.reading.take_miss = &IncludeFiles::TakeMiss;
  }
  std::string shown_masks;
  for (const std::string& mask : masks) {
    if (!shown_masks.empty()) shown_masks += ' ';
    shown_masks += mask;
  }
  if (!quiet) {
    WriteFormatted("Scanning files \"%\"\nPlease Wait.  Any Key Aborts.\n",
                   {std::string_view(shown_masks)});
  }

  ScanRequest request;
  request.masks = masks;
  request.recursive = options.recursive;
  request.reading = options.modern ? Reading::modern : Reading::classic;
  request.quiet = quiet;
  // The options name a form that exists.
  const ReportForm& form = *FindReportForm(options.format, request.reading);
  request.note_files = form.for_programs;
  // The unit graph's facts, and the files their names name.
  SourceFacts facts;
  ModernRecording recording{form.unit_graph ? &facts : nullptr,
                            options.excludes};
  std::vector<std::string> explained;
  if (!options.config.explain.empty()) recording.explained = &explained;
  if (options.modern) request.recording = &recording;
  ResolveSettings settings{options.unit_paths, options.include_paths,
                           options.scopes, options.excludes};
  UnitResolver resolver(settings, facts);
  if (options.modern && Resolves(form, options)) {
    // Outside the unit graph's forms the facts are kept only for this.
    recording.facts = &facts;
    request.more = [&] { return resolver.NextRound(); };
    request.committed = [&] { resolver.Committed(); };
  }
  ScanResult scan;
  std::optional<RunError> error =
      ErrorGuard([&] { scan = ScanFiles(request, StoreHasPair); });
  if (error) {
    ReportError(error->code);
    Terminate();
  }
  if (scan.stopped && request.reading == Reading::modern) NoteStopByKey(scan);
  int status = scan.unreadable > 0 ? 2 : 0;
  if (!options.config.explain.empty()) {
    // The explanation in place of the report.
    std::string text;
    for (const std::string& line : explained) text += line + "\n";
    if (explained.empty()) {
      text = "no file names " + options.config.explain + "\n";
    }
    SelectOutput(Device::stdout_);
    SetOutputTranslation(Device::stdout_, false);
    WriteString(text);
    FlushOutput(Device::stdout_);
    SelectOutput(Device::screen);
    Say("Report Completed.\n");
    EndProgram(status);
  }
  // A report for other programs is written even when it holds no name.
  if (!form.for_programs && !StoreHasPair()) {
    Terminate(status == 0 ? 1 : status);
  }

  ReportInput input;
  input.reading = request.reading;
  ProjectGraph project;
  if (form.unit_graph) {
    resolver.Resolve();
    project = BuildProjectGraph(facts, options.excludes);
    input.facts = &facts;
    input.project = &project;
    input.excludes = options.excludes;
    input.internal = options.internal;
    AnalyzeGraph(options, project, analysis);
    input.analysis = &analysis;
    if (!options.focus.empty() && analysis.target == kNoId) {
      SelectOutput(Device::stderr_);
      WriteString("unitxref: no unit " + options.focus +
                  " among the units of the graph\n");
      Terminate();
    }
    if (!options.write_baseline.empty()) RecordBaseline(options, analysis);
    int found = AnalysisStatus(options, analysis);
    if (status == 0) status = found;
  }
  SelectOutput(Device::stdout_);
  WriteReportAs(form, input);
  FlushOutput(Device::stdout_);

  BiosPosition at = BiosCursor();
  SelectOutput(Device::screen);
  SetCursor(at.row, at.column);
  Say("Report Completed.\n");
  EndProgram(status);
}
