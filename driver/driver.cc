// The main flow: banner, FileMask, scan inside the ErrorGuard, report on
// standard output, and the exit status.
#include "driver/driver.h"

#include <string>

#include "driver/failure.h"
#include "driver/line_input.h"
#include "platform/vectors.h"
#include "report/report_writer.h"
#include "report/usage_store.h"
#include "runtime/console.h"
#include "runtime/errors.h"
#include "runtime/formatter.h"
#include "runtime/memory.h"
#include "scan/file_loop.h"
#include "str_list/str_list.h"

std::optional<std::string_view> GetFileMask() {
  std::string_view tail = CommandTail();
  if (!tail.empty()) {
    std::optional<SplitWord> word = SplitFirstWord(tail);
    if (word) return word->first;
  }
  WriteString("Press ENTER to abort.\n");
  WriteString("File Mask to Scan: ");
  std::optional<std::string_view> line = ReadLine();
  if (!line || line->empty()) return std::nullopt;
  return line;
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

[[noreturn]] void Terminate() {
  WriteString("Terminated.\n");
  EndProgram(1);
}

}  // namespace

void StartRun(uint8_t* block, size_t size) {
  InitMemory(block, size);
  ResetUsageStore();
  ConsoleStart();
  InstallFailureHandling();
  ResetLineInput();
}

void ProgramMain() {
  pc::Machine& machine = pc::TheMachine();
  size_t size = machine.MemoryBlockSize();
  uint8_t* block = machine.ReserveMemory(size);
  if (block == nullptr) StartupFailure();
  StartRun(block, size);

  SetRetraceSync(true);
  std::string banner = "\n" + std::string(kBannerText) + "\n";
  WriteString(banner);
  WriteString("May be redirected to a file with unitxref > filename.\n\n");

  std::optional<std::string_view> mask = GetFileMask();
  if (!mask) Terminate();
  std::string file_mask(*mask);
  WriteFormatted("Scanning files \"%\"\nPlease Wait.  Any Key Aborts.\n",
                 {std::string_view(file_mask)});

  std::optional<RunError> error =
      ErrorGuard([&] { ScanFiles(file_mask, StoreHasPair); });
  if (error) {
    ReportError(error->code);
    Terminate();
  }
  if (!StoreHasPair()) Terminate();

  SelectOutput(Device::stdout_);
  WriteString("\n" + std::string(kBannerText) + "\n\n");
  WriteReport();
  FlushOutput(Device::stdout_);

  CursorPosition at = BiosCursor();
  SelectOutput(Device::screen);
  SetCursor(at.row, at.column);
  WriteString("Report Completed.\n");
  EndProgram(0);
}
