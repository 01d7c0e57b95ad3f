// The scripted PC: everything a test needs to run the program without a
// terminal, a file system or signals.
#include "tests/scripted_machine.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "platform/find_area.h"
#include "platform/wildcard.h"
#include "services/vectors.h"

namespace pc {

ScriptedMachine::~ScriptedMachine() = default;

// Cells lie row by row, so the cell at (row, column) has index row * columns + column. The two
// arrays get their size only here; changing `rows` or `columns` later would break that rule.
ScriptedMachine::ScriptedMachine(int r, int c)
    : rows(r), columns(c),
      cell_chars(static_cast<size_t>(r * c), ' '),
      cell_attrs(static_cast<size_t>(r * c), 7) {}

std::string ScriptedMachine::Row(int row) const {
  std::string text(cell_chars.begin() + row * columns,
                   cell_chars.begin() + (row + 1) * columns);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string ScriptedMachine::Screen() const {
  int last = -1;
  for (int r = 0; r < rows; ++r) {
    if (!Row(r).empty()) last = r;
  }
  std::string out;
  for (int r = 0; r <= last; ++r) {
    out += Row(r);
    if (r < last) out += '\n';
  }
  return out;
}

int ScriptedMachine::ScreenColumns() { return columns; }
int ScriptedMachine::ScreenRows() { return rows; }

void ScriptedMachine::StartCursor(int& row, int& column) {
  row = start_row;
  column = start_column;
}

void ScriptedMachine::PutCell(int row, int column, uint8_t character,
                              uint8_t attribute) {
  if (row < 0 || row >= rows || column < 0 || column >= columns) return;
  ++cells_put;
  cell_chars[static_cast<size_t>(row * columns + column)] = character;
  cell_attrs[static_cast<size_t>(row * columns + column)] = attribute;
}

// All four bounds are inclusive and are not checked against the screen. Rows are copied from the
// top down, so each is read before it is overwritten; with `top` equal to `bottom` the row is only
// blanked.
void ScriptedMachine::ScrollUp(int top, int left, int bottom, int right,
                               uint8_t attribute) {
  for (int r = top; r < bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      cell_chars[static_cast<size_t>(r * columns + c)] =
          cell_chars[static_cast<size_t>((r + 1) * columns + c)];
      cell_attrs[static_cast<size_t>(r * columns + c)] =
          cell_attrs[static_cast<size_t>((r + 1) * columns + c)];
    }
  }
  for (int c = left; c <= right; ++c) {
    cell_chars[static_cast<size_t>(bottom * columns + c)] = ' ';
    cell_attrs[static_cast<size_t>(bottom * columns + c)] = attribute;
  }
}

void ScriptedMachine::SetHardwareCursor(int row, int column) {
  hardware_cursor_visible = row >= 0 && row < rows;
  if (hardware_cursor_visible) {
    hardware_row = row;
    hardware_column = column;
  }
}

void ScriptedMachine::GetHardwareCursor(int& row, int& column) {
  row = hardware_row;
  column = hardware_column;
}

uint8_t ScriptedMachine::ReadPort(uint16_t port) {
  if (port != 0x3DA) return 0xFF;
  ++retrace_waits;
  // The answers alternate 1, 0, 1, so a loop that waits for either state of the lowest bit ends
  // after two reads at most.
  retrace_phase_ = !retrace_phase_;
  return retrace_phase_ ? 1 : 0;
}

void ScriptedMachine::SetInterruptsEnabled(bool enabled) {
  if (!enabled) ++interrupts_disabled;
}

bool ScriptedMachine::HasKeyboard() { return keyboard; }

void ScriptedMachine::ReleaseTimedKeys() {
  // The map is sorted by poll count, and keys with the same count keep the order they were added
  // in. Released keys go behind those still waiting in `keys`.
  while (!timed_keys.empty() && timed_keys.begin()->first <= idle_calls) {
    keys.push_back(timed_keys.begin()->second);
    timed_keys.erase(timed_keys.begin());
  }
}

bool ScriptedMachine::KeyWaiting() {
  ReleaseTimedKeys();
  if (!keyboard || keys.empty()) return false;
  if (keys.front() == kScriptedBreak) {
    // The marker is replaced before the break is delivered, so the next look finds the plain key
    // 0000h and the break comes once.
    keys.front() = 0x0000;
    NoteBreak();
  }
  return true;
}

uint16_t ScriptedMachine::ReadKey() {
  ReleaseTimedKeys();
  if (!keyboard) return 0;
  if (keys.empty() && !timed_keys.empty()) {
    // Time passes while a program waits for a key.
    idle_calls = timed_keys.begin()->first;
    ReleaseTimedKeys();
  }
  if (keys.empty()) {
    // The script has run out while the program waits: nothing more can
    // happen, so the program is ended as by a break.
    throw ProgramEnded{-2};
  }
  uint16_t key = keys.front();
  keys.pop_front();
  if (key == kScriptedBreak) {
    NoteBreak();
    return 0x0000;
  }
  return key;
}

void ScriptedMachine::Idle() {
  ++idle_calls;
  // The count is raised first, so the first call has number 1. Timed keys that become due here
  // wait for the next KeyWaiting or ReadKey.
  if (break_at_idle >= 0 && idle_calls == break_at_idle) NoteBreak();
}

void ScriptedMachine::Bell() { ++bells; }

int ScriptedMachine::TakeConsoleCharacter() {
  if (!keyboard || keys.empty()) return -1;
  uint16_t key = keys.front();
  keys.pop_front();
  return key & 0xFF;
}

int ScriptedMachine::WriteStandardOutput(const uint8_t* data, size_t size,
                                         size_t& written) {
  written = 0;
  // The faults are tried in a fixed order: a counted device error, then the write that takes
  // nothing, then the capacity. `written` is already 0 for the first two.
  if (stdout_write_errors > 0) {
    --stdout_write_errors;
    return kDosIoError;
  }
  if (stdout_short_write) return kDosOk;
  size_t room = size;
  if (stdout_capacity >= 0) {
    // With a capacity of 10 and 8 bytes held, a write of 5 takes 2 and succeeds; the next takes
    // none and fails below. The comparison keeps the unsigned subtraction from wrapping when more
    // is held than the capacity.
    size_t left = stdout_capacity > static_cast<long>(stdout_bytes.size())
                      ? static_cast<size_t>(stdout_capacity) - stdout_bytes.size()
                      : 0;
    room = std::min(room, left);
  }
  stdout_bytes.append(reinterpret_cast<const char*>(data), room);
  if (stdout_raw_) {
    stdout_raw_writes.emplace_back(reinterpret_cast<const char*>(data), room);
  }
  written = room;
  return room == 0 && size > 0 ? kDosWriteFault : kDosOk;
}

int ScriptedMachine::WriteStandardError(const uint8_t* data, size_t size,
                                        size_t& written) {
  stderr_bytes.append(reinterpret_cast<const char*>(data), size);
  written = size;
  return kDosOk;
}

int ScriptedMachine::FindFirst(const std::string& mask, uint16_t attributes,
                               uint8_t* area, size_t area_size) {
  search_log.emplace_back(mask, attributes);
  bool directories = (attributes & kAttributeDirectory) != 0;
  search_sizes_later_ = (attributes & kAttributeSizesLater) != 0;
  size_t start = MaskNameStart(mask);
  search_dir_ = Resolved(mask.substr(0, start));
  std::string part = mask.substr(start);
  // try_emplace keeps the number of a directory already known; a new one gets the next, from 1.
  // The lookup comes after Resolved, so a directory and its aliases share one number.
  search_number_ =
      directory_numbers_
          .try_emplace(search_dir_,
                       static_cast<uint32_t>(directory_numbers_.size() + 1))
          .first->second;
  // Emptied before the checks below, so a FindNext after a failed FindFirst finds nothing from the
  // search before it.
  search_.clear();
  search_next_ = 0;
  auto failing = directory_errors.find(search_dir_);
  if (failing != directory_errors.end()) return failing->second;
  // The paths are sorted, so if any begins with the directory's, this is one that does. An empty
  // directory part never fails here, even with no files.
  auto first = files.lower_bound(search_dir_);
  if (!search_dir_.empty() &&
      (first == files.end() ||
       first->first.compare(0, search_dir_.size(), search_dir_) != 0)) {
    return kDosPathNotFound;
  }
  for (const auto& [path, file] : files) {
    if (path.compare(0, search_dir_.size(), search_dir_) != 0) continue;
    std::string name = path.substr(search_dir_.size());
    size_t slash = name.find('/');
    if (slash != std::string::npos) {
      // A file further down: the directory it lies in, once.
      name.resize(slash + 1);
      // A size of 1 means nothing but the "/". Paths below one directory are neighbours in the
      // map, so a look at the last name is enough to list it once: "src/A/X" and "src/A/Y" give
      // "A/" a single time.
      if (!directories || name.size() == 1 || name[0] == '.' ||
          !WildcardMatch(part, name.substr(0, slash)) ||
          (!search_.empty() && search_.back() == name)) {
        continue;
      }
      search_.push_back(name);
      continue;
    }
    if (name.empty() || name[0] == '.' || !file.regular) continue;
    if (WildcardMatch(part, name)) search_.push_back(name);
  }
  // By the bytes of the names, as the host sorts them.
  auto bare = [](const std::string& n) {
    // The final "/" must not count in the order: with it "A/" would come after "A.B", as "." is
    // below "/"; without it "A" comes first.
    return n.back() == '/' ? std::string_view(n).substr(0, n.size() - 1)
                           : std::string_view(n);
  };
  std::sort(search_.begin(), search_.end(),
            [&](const std::string& a, const std::string& b) {
              return bare(a) < bare(b);
            });
  // The first result comes through FindNext, so both calls count in `searches`. A FindFirst that
  // failed above is not counted.
  return FindNext(area, area_size);
}

std::string ScriptedMachine::Resolved(std::string path) const {
  std::replace(path.begin(), path.end(), '\\', '/');
  for (const auto& [alias, directory] : directory_aliases) {
    if (path.compare(0, alias.size(), alias) == 0) {
      return directory + path.substr(alias.size());
    }
  }
  return path;
}

int ScriptedMachine::FindNext(uint8_t* area, size_t area_size) {
  if (++searches == break_at_search) NoteBreak();
  if (searches == out_of_memory_at_search) throw std::bad_alloc();
  // The directory number goes into the area as four bytes, lowest first: 258 is stored as 2, 1, 0,
  // 0. This happens even when no file is left.
  for (int i = 0; i < 4; ++i) {
    area[kAreaDirectoryOffset + static_cast<size_t>(i)] =
        static_cast<uint8_t>(search_number_ >> (8 * i));
  }
  while (search_next_ < search_.size()) {
    const std::string& name = search_[search_next_++];
    FoundFile found;
    if (name.back() == '/') {
      found.name = name.substr(0, name.size() - 1);
      found.directory = true;
      if (!WriteFoundFile(area, area_size, found)) continue;
      return kDosOk;
    }
    auto it = files.find(search_dir_ + name);
    if (it == files.end()) continue;
    const ScriptedFile& f = it->second;
    found.name = name;
    found.size = TellsSize(f);
    if (search_sizes_later_) {
      found.size = 0;
      found.size_told = false;
    }
    if (!WriteFoundFile(area, area_size, found)) continue;
    return kDosOk;
  }
  return kDosNoMoreFiles;
}

int ScriptedMachine::OpenFile(const std::string& path, HostFile& file) {
  std::string p = Resolved(path);
  auto it = files.find(p);
  if (it == files.end() || it->second.vanished ||
      it->second.gone_after_listing) {
    return kDosFileNotFound;
  }
  if (it->second.unreadable || !it->second.regular) return kDosAccessDenied;
  file = next_file_++;
  open_[file] = Open{p, 0};
  return kDosOk;
}

int ScriptedMachine::ReadFile(HostFile file, uint8_t* buffer, size_t size,
                              size_t& got) {
  got = 0;
  auto it = open_.find(file);
  if (it == open_.end()) return kDosInvalidHandle;
  std::unique_lock<std::mutex> hold(files_lock_);
  ScriptedFile& f = files.find(it->second.path)->second;
  if (f.break_in_read) {
    f.break_in_read = false;
    // The lock is let go during NoteBreak because one thread cannot take a std::mutex twice, and
    // break handling that came to ReadFileNow would hang. The flag is cleared first, so the break
    // comes once. `f` stays valid, as map entries do not move.
    hold.unlock();
    NoteBreak();
    hold.lock();
  }
  // A failing read does not move the position: with `read_errors` at 2, the third read starts
  // where the first would have.
  if (f.read_errors > 0) {
    --f.read_errors;
    return kDosIoError;
  }
  if (f.out_of_memory_reads > 0) {
    --f.out_of_memory_reads;
    throw std::bad_alloc();
  }
  size_t left = f.content.size() - it->second.position;
  got = std::min(size, left);
  std::memcpy(buffer, f.content.data() + it->second.position, got);
  it->second.position += got;
  return kDosOk;
}

void ScriptedMachine::CloseFile(HostFile file) { open_.erase(file); }

uint64_t ScriptedMachine::TellsSize(const ScriptedFile& f) {
  // The bound as a double is 2 to the power 64, one more than UINT64_MAX. Converting a double that
  // large to uint64_t is undefined, so it is answered before the cast.
  return f.reported_size < 0 ? f.content.size()
         : f.reported_size >= 18446744073709551615.0
             ? UINT64_MAX
             : static_cast<uint64_t>(f.reported_size);
}

int ScriptedMachine::CreateOutputFile(const std::string& path,
                                      HostFile& file) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (unwritable_paths.count(p) != 0) return kDosAccessDenied;
  std::lock_guard<std::mutex> hold(files_lock_);
  // An existing file is replaced by an empty one, and its injected faults go with it.
  files[p] = ScriptedFile{};
  file = next_file_++;
  open_[file] = Open{p, 0};
  return kDosOk;
}

int ScriptedMachine::WriteOutputFile(HostFile file, const uint8_t* data,
                                     size_t size, size_t& written) {
  written = 0;
  auto it = open_.find(file);
  if (it == open_.end()) return kDosInvalidHandle;
  std::lock_guard<std::mutex> hold(files_lock_);
  files[it->second.path].content.append(reinterpret_cast<const char*>(data),
                                        size);
  written = size;
  return kDosOk;
}

Machine::WholeRead ScriptedMachine::WholeFileRead(const std::string& path,
                                                  uint64_t, size_t limit,
                                                  AdmitRead admit) {
  ++read_aheads;
  std::string p = Resolved(path);
  auto short_of_memory = files.find(p);
  if (short_of_memory != files.end() &&
      short_of_memory->second.hand_over_out_of_memory) {
    // Thrown here, on the caller's thread; `read_ahead_out_of_memory` by contrast throws only when
    // the returned function runs.
    throw std::bad_alloc();
  }
  // The read gets the file as it is now, its own copy: a thread reads it
  // while the program's own reads change the original's fault counts. Its
  // descriptor tells the size a search tells (the file changes only
  // between a test's steps).
  auto it = files.find(p);
  bool opened = it != files.end() && !it->second.vanished &&
                !it->second.gone_after_listing && !it->second.unreadable &&
                it->second.regular;
  bool failed = !opened || it->second.read_errors > 0;
  uint64_t size = opened ? TellsSize(it->second) : 0;
  // The most it may read: the limit, and no more than one byte past the
  // size.
  largest_read_ahead = std::max(
      largest_read_ahead, size < limit ? static_cast<size_t>(size) + 1 : limit);
  std::string content = failed ? "" : it->second.content;
  bool out_of_memory = !failed && it->second.read_ahead_out_of_memory;
  // Everything is captured by value and `this` is not, so the function can run later on another
  // thread without touching `files`.
  return [opened, failed, out_of_memory, size, limit, admit = std::move(admit),
          content = std::move(content)](FileBytes& bytes) {
    WholeReadResult result;
    result.sized = opened;
    result.size = size;
    if (!opened || (admit && !admit(size))) return result;
    // The one byte past the told size shows that the content is longer: with 4 told, 10 held and a
    // limit of 100, 5 bytes are given. Comparing first also keeps the + 1 from overflowing.
    size_t most = size < limit ? static_cast<size_t>(size) + 1 : limit;
    bytes.assign(content.begin(),
                 content.begin() + static_cast<long>(std::min(most, content.size())));
    if (out_of_memory) throw std::bad_alloc();
    result.read = !failed;
    return result;
  };
}

bool ScriptedMachine::FileSizeNow(const std::string& path, uint64_t& size) {
  // A file that vanishes does so after this (at its open), as after a
  // search that told its size: its size is told.
  auto it = files.find(Resolved(path));
  if (it == files.end() || !it->second.regular ||
      it->second.gone_after_listing) {
    return false;
  }
  size = TellsSize(it->second);
  return true;
}

FileNow ScriptedMachine::ReadFileNow(const std::string& path, size_t limit,
                                     FileBytes& bytes) {
  std::lock_guard<std::mutex> hold(files_lock_);
  auto it = files.find(Resolved(path));
  if (it == files.end()) return FileNow::none;
  const ScriptedFile& f = it->second;
  if (f.vanished || f.gone_after_listing || f.unreadable || !f.regular) {
    return FileNow::none;
  }
  if (f.read_errors > 0 || f.break_in_read || f.out_of_memory_reads > 0 ||
      f.read_ahead_out_of_memory) {
    return FileNow::unsure;
  }
  bytes.assign(f.content.begin(),
               f.content.begin() +
                   static_cast<long>(std::min(limit, f.content.size())));
  return FileNow::read;
}

std::vector<std::string> ScriptedMachine::Arguments() { return arguments; }
std::string ScriptedMachine::ProgramDirectory() { return program_directory; }

uint8_t* ScriptedMachine::ReserveMemory(size_t size) {
  if (memory_fails) return nullptr;
  // The machine owns the block, which starts filled with zeros. A later call that makes it grow
  // can move it and leave earlier pointers dangling.
  memory_.assign(size, 0);
  return memory_.data();
}

size_t ScriptedMachine::MemoryBlockSize() { return memory_size; }

size_t ScriptedMachine::ReadAheadWorkers() { return read_ahead_workers; }

bool ScriptedMachine::ReadAheadOnThreads() { return read_ahead_threads; }

std::thread ScriptedMachine::StartThread(std::function<void()> run) {
  // A count of 2 allows two threads and refuses the third; a negative count is never lowered and
  // never refuses.
  if (threads_that_start == 0) {
    throw std::system_error(
        std::make_error_code(std::errc::resource_unavailable_try_again));
  }
  if (threads_that_start > 0) --threads_that_start;
  return std::thread(std::move(run));
}

void ScriptedMachine::Exit(int status) {
  // The status is stored before the throw, so a test can read it after the program has unwound.
  // ReadKey throws ProgramEnded itself and leaves `exit_status` as it was.
  exit_status = status;
  throw ProgramEnded{status};
}

void ScriptedMachine::EndByBreak() {
  exit_status = kStatusEndedByBreak;
  throw ProgramEnded{kStatusEndedByBreak};
}

}  // namespace pc
