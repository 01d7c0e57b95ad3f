// The scan phase: every file of the search shown on the progress line, read
// whole and handed to the reading asked for, in search order; with the PC's
// workers reading and preparing later files meanwhile.
#include "scan/file_loop.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "dos/dos_files.h"
#include "dos/process.h"
#include "platform/machine.h"
#include "platform/timeline.h"
#include "runtime/console.h"
#include "runtime/errors.h"
#include "runtime/formatter.h"
#include "runtime/keyboard.h"
#include "runtime/memory.h"
#include "runtime/screen.h"
#include "runtime/text.h"
#include "scan/file_search.h"
#include "scan/load_file.h"
#include "scan/read_ahead.h"
#include "scan/source_file.h"
#include "services/read_ahead_pool.h"
#include "store/usage_store.h"

namespace {

// The progress entry, made to fit the columns left on the progress row. A
// host file name can be far longer than the 12 columns of the field; then
// the name is shortened in its middle (marked with "~") so that the size
// stays visible and the row never wraps or scrolls.
std::string FitEntry(std::string_view name, double size, int room) {
  std::string entry(FormatString("%-12 %8 bytes", {name, size}));
  if (room <= 0) return "";
  size_t fit = static_cast<size_t>(room);
  if (entry.size() <= fit) return entry;
  // The formatter takes a string argument up to its limit (a path deep in
  // a tree can be longer).
  size_t written = std::min(name.size(), kStringArgumentLimit);
  size_t tail = entry.size() - written;  // " " + size + " bytes"
  if (tail + 3 > fit) return entry.substr(0, fit);
  size_t keep = fit - tail - 1;   // name bytes shown, besides the "~"
  size_t front = (keep + 1) / 2;  // more of the start than of the end
  size_t back = keep - front;
  std::string shown(name.substr(0, front));
  shown += '~';
  shown += name.substr(name.size() - back);
  return shown + entry.substr(written);
}

// The latest progress entry, held back on a display seen only by rows
// (no terminal): the entries of one row one after the other are seen as
// the last of them once the cursor leaves it, so only that one is drawn,
// when the screen is next used. The row then holds its text and blanks
// after it up to the end of the longest entry before it (each shorter one
// blanked what the one before had left), and the cursors stand where the
// last entry left them.
struct HeldEntry {
  CursorPosition position;
  std::string text;
  size_t blank_to = 0;   // blanks from the text's end up to this column
  bool blanked = false;  // the last entry blanked behind itself
};
HeldEntry held_entry;

void DrawHeldEntry() {
  HeldEntry& held = held_entry;
  CursorPosition at = held.position;
  if (held.blank_to > held.text.size()) {
    SetCursor(at.row, at.column + static_cast<int>(held.text.size()));
    WriteString(std::string(held.blank_to - held.text.size(), ' '));
  }
  SetCursor(at.row, at.column);
  WriteCharacters(held.text);
  if (held.blanked) {
    SetCursor(at.row, at.column + static_cast<int>(held.text.size()));
  }
  held.blank_to = 0;
}

// Shows one file on the progress row: its entry written at the progress
// position, blanks over what a longer earlier entry left, and the cursor at
// the entry's end, where a later message continues.
struct ProgressLine {
  CursorPosition position;  // right after "Reading "
  size_t shown = 0;         // length of the entry on the row now
  bool quiet = false;       // shows nothing
  bool by_rows = false;     // the display is seen by rows: entries held

  void Begin() {
    if (quiet) return;
    by_rows = ScreenSeenByRows();
    WriteString("Reading ");
    position = GetCursor();
    shown = 0;
  }

  void Show(std::string_view name, double size) {
    if (quiet) return;
    // The window may have changed its size since the last entry: the
    // progress position stays inside it, and the entry gets the columns up
    // to, not into, its last one, where writing would start a new line.
    position.row = std::min(position.row, WindowRows() - 1);
    position.column = std::min(position.column, WindowColumns() - 1);
    int room = WindowColumns() - 1 - position.column;
    std::string text = FitEntry(name, size, room);
    shown = std::min(shown, static_cast<size_t>(std::max(room, 0)));
    if (by_rows) {
      HeldEntry& held = held_entry;
      held.position = position;
      held.blank_to = std::max(held.blank_to, shown);
      held.blanked = text.size() < shown;
      held.text = std::move(text);
      shown = held.text.size();
      HoldDrawing(&DrawHeldEntry);
      return;
    }
    SetCursor(position.row, position.column);
    WriteCharacters(text);  // a name's every byte a glyph
    if (text.size() < shown) {
      CursorPosition end = GetCursor();
      WriteString(std::string(shown - text.size(), ' '));
      SetCursor(end.row, end.column);
    }
    shown = text.size();
  }
};

// A file that the modern reading could not read is named with the reason
// on a line of its own, and the progress row starts again below it.
void ReportUnreadable(ProgressLine& progress, const ScanEntry& entry,
                      int error) {
  WriteString(progress.quiet ? "unitxref: cannot read "
                             : "\nunitxref: cannot read ");
  WriteCharacters(entry.name);
  WriteString(": ");
  WriteString(DosErrorText(error));
  WriteString("\n");
  progress.Begin();
}

// What a file's reading could not follow, one line each after its name.
void ReportProblems(ProgressLine& progress, const ScanEntry& entry,
                    const std::vector<std::string>& problems) {
  for (size_t at = 0; at < problems.size(); ++at) {
    WriteString(progress.quiet || at > 0 ? "unitxref: " : "\nunitxref: ");
    WriteString(entry.name);
    WriteString(": ");
    WriteString(problems[at]);
    WriteString("\n");
  }
  progress.Begin();
}

// Whether a directory that could not be listed is named: every one, but
// for a mask's own directory that does not exist, which the classic
// reading passes over as it always has (nothing matches there).
bool Named(const ScanEntry& entry, Reading reading) {
  return !(reading == Reading::classic && entry.mask_directory &&
           entry.error == pc::kDosPathNotFound);
}

// Gives a file whose search told no size the size its worker's descriptor
// told, or else the size asked now. A file gone since its directory was
// listed (or no regular file any more) has none: it shows 0 bytes, and its
// read fails in its turn and is reported, as when it goes after a search
// that told its size; it is not left out of the report unseen.
void SizeInTurn(AheadFile& file) {
  ScanEntry& entry = file.entry;
  if (entry.size_told) return;
  uint64_t size = file.size;
  if (!file.sized && !pc::FileSizeNow(entry.path, size)) size = 0;
  // As the search's size field holds it: 32 bits at most.
  entry.size = static_cast<double>(std::min<uint64_t>(size, 0xFFFFFFFFu));
  entry.size_told = true;
}

// The scan, but for drawing the progress entry it may leave held back.
ScanResult Scan(const ScanRequest& request,
                const std::function<bool()>& may_stop) {
  ProgressLine progress;
  progress.quiet = request.quiet;
  progress.Begin();
  ScanResult result;
  size_t pass = WorkMark();
  bool modern = request.reading == Reading::modern;
  // One file in its turn: shown, loaded (its bytes prepared ahead, or
  // read and prepared now) and committed, and then a waiting key may stop
  // the scan.
  // The read-ahead, while it runs, which gives way when memory runs short.
  ReadAhead* running = nullptr;
  auto visit = [&](const ScanEntry& entry, SourceFile& file, bool prepared) {
    pc::timeline::Span span(pc::timeline::Event::commit, prepared ? 1 : 0);
    if (entry.error != 0) {
      // A directory that could not be listed: named, and no file was read.
      ReportUnreadable(progress, entry, entry.error);
      ++result.unreadable;
      return false;
    }
    progress.Show(entry.name, entry.size);
    ++result.visited;
    WorkRelease(pass);
    int error = 0;
    try {
      error = LoadFile(entry, request.reading, file, prepared,
                       request.recording);
    } catch (const std::bad_alloc&) {
      // Memory ran short on the program's own thread: the read-ahead gives
      // way, and the file is read again as on one core; short of memory
      // even so, or on one core, the working memory has run out.
      ReleaseBuffers(file);
      WorkRelease(pass);
      if (running == nullptr || running->alone) RaiseError(kErrorWorkMemory);
      GiveWay(*running);
      try {
        error = LoadFile(entry, request.reading, file, false,
                         request.recording);
      } catch (const std::bad_alloc&) {
        ReleaseBuffers(file);
        RaiseError(kErrorWorkMemory);
      }
    }
    if (error != 0) {
      ReportUnreadable(progress, entry, error);
      ++result.unreadable;
    } else if (!file.modern.problems.empty()) {
      // Includes a configuration could not follow; the rest was read.
      ReportProblems(progress, entry, file.modern.problems);
      ++result.unreadable;
      if (request.note_files) NoteScannedFile(entry.name);
    } else if (request.note_files) {
      NoteScannedFile(entry.name);
    }
    if (request.committed) request.committed();
    WorkRelease(pass);
    result.stopped = KeyPressed() && may_stop();
    return result.stopped;
  };
  auto wanted = [&](const ScanEntry& entry) {
    if (entry.error != 0) return Named(entry, request.reading);
    return modern || !entry.size_told || entry.size <= kScanSizeLimit;
  };

  auto end_line = [&] {
    if (!request.quiet) WriteNewline();
  };

  size_t workers = pc::StartReadAheadWorkers();
  // The files of the search, then those of each later round. With
  // workers, the search tells no sizes where the host need not ask for
  // them: each file's size comes from the descriptor its worker reads (or
  // is asked in its turn), before the scan looks at it.
  FileSearch files(request.masks, request.recursive, workers > 0);
  bool search_done = false;
  std::vector<ScanEntry> round;
  size_t round_next = 0;
  // The next file into `entry`, whose strings are reused from file to file.
  auto next_file = [&](ScanEntry& entry) {
    if (!search_done) {
      pc::timeline::Span span(pc::timeline::Event::search);
      if (files.NextInto(entry)) return true;
      search_done = true;
    }
    if (round_next < round.size()) {
      entry = std::move(round[round_next++]);
      return true;
    }
    return false;
  };
  ScanEntry entry;
  auto next_round = [&] {
    if (!request.more) return false;
    round = request.more();
    round_next = 0;
    return !round.empty();
  };

  if (workers == 0) {
    // One file's buffers, for each file in turn.
    SourceFile file;
    do {
      while (next_file(entry)) {
        if (wanted(entry) && visit(entry, file, false)) return result;
      }
    } while (next_round());
    end_line();
    return result;
  }

  // The search runs ahead of the scan, and the workers read and prepare
  // the files it found while the scan takes them one by one. Whatever is
  // left when the scan ends early (a key, an error) is dropped unseen.
  ReadAhead ahead;
  ahead.reading = request.reading;
  running = &ahead;
  struct DropOnExit {
    ReadAhead& ahead;
    ~DropOnExit() { DropAhead(ahead); }
  } drop{ahead};
  size_t most_ahead = ReadAheadDepth(workers);
  size_t depth = AheadWindow(ahead, workers, most_ahead);
  ahead.spares_kept_whole = FewestAhead(workers, most_ahead);
  ahead.spare_limit = SpareBytes(request.reading);
  // The largest file a worker reads of those whose search told no size:
  // the classic reading skips a larger one, and the modern one reads a
  // file larger than the working memory in its turn, to fail there.
  uint64_t most = modern ? MemoryBlockSize() - 1
                         : static_cast<uint64_t>(kScanSizeLimit);
  bool searched = false;
  // The files are started in batches, when half of the last batch was
  // taken: a worker that sleeps is woken once for many.
  auto room = [&] {
    return !searched && ahead.files.size() < depth &&
           (ahead.files.empty() || ahead.bytes < kReadAheadBytes);
  };
  // Starts the next file the search finds, if any.
  auto start_next = [&] {
    if (!next_file(entry)) {
      searched = true;
    } else if (wanted(entry)) {
      StartAhead(ahead, entry, most);
    }
  };
  auto fill = [&] {
    depth = AheadWindow(ahead, workers, most_ahead);
    if (!ahead.files.empty() && (ahead.files.size() > depth / 2 ||
                                 ahead.bytes > kReadAheadBytes / 2)) {
      return;
    }
    pc::timeline::Mark(pc::timeline::Event::ahead, ahead.files.size());
    while (room()) start_next();
  };
  do {
    searched = false;
    for (fill(); !ahead.files.empty(); fill()) {
      // While a worker is still on the file in its turn, the search goes
      // on and starts the files after it, rather than waiting idle: the
      // search is what keeps the workers fed in a tree of many
      // directories.
      while (room() && OldestAheadRunning(ahead)) start_next();
      std::unique_ptr<AheadFile> ready = TakeAhead(ahead);
      SizeInTurn(*ready);
      if (!wanted(ready->entry)) {
        DoneWith(ahead, std::move(ready));
        continue;
      }
      bool stop = visit(ready->entry, ready->file, !ready->failed);
      DoneWith(ahead, std::move(ready));
      if (stop) return result;
    }
  } while (next_round());
  end_line();
  return result;
}

}  // namespace

ScanResult ScanFiles(const ScanRequest& request,
                     const std::function<bool()>& may_stop) {
  ScanResult result = Scan(request, may_stop);
  // The last progress entry held back is drawn before the scan hands
  // over (an error on the way out is drawn after it, by the message).
  DrawHeld();
  return result;
}
