// The trace's recording: each thread appends to a buffer of its own, made
// on its first mark and registered once under a lock; the buffers are
// written out at the exit, by the thread that exits, when the workers
// have long finished their works.
#include "platform/timeline.h"

#if defined(UNITXREF_TIMELINE)

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace pc::timeline {
namespace {

struct Record {
  int64_t ns;
  uint64_t arg;
  Event event;
  char kind;  // 'B' begin, 'E' end, 'M' moment
};

// A thread's records, of a fixed room, so that appending never moves what
// the exit reads: a full buffer records no more.
struct Buffer {
  static constexpr size_t kRoom = size_t{1} << 20;
  std::unique_ptr<Record[]> records{new Record[kRoom]};
  std::atomic<size_t> used{0};
  int thread = 0;
};

struct Trace {
  std::mutex lock;
  std::vector<std::unique_ptr<Buffer>> buffers;
  const char* path = std::getenv("UNITXREF_TIMELINE");
  std::chrono::steady_clock::time_point origin =
      std::chrono::steady_clock::now();
};

Trace& TheTrace();

void WriteOut() {
  Trace& trace = TheTrace();
  std::lock_guard<std::mutex> hold(trace.lock);
  std::FILE* out = std::fopen(trace.path, "w");
  if (out == nullptr) return;
  for (const auto& buffer : trace.buffers) {
    size_t used = buffer->used.load(std::memory_order_acquire);
    for (size_t i = 0; i < used; ++i) {
      const Record& r = buffer->records[i];
      std::fprintf(out, "%d %lld %c %s %llu\n", buffer->thread,
                   static_cast<long long>(r.ns), r.kind,
                   kEventNames[static_cast<size_t>(r.event)],
                   static_cast<unsigned long long>(r.arg));
    }
  }
  std::fclose(out);
}

Trace& TheTrace() {
  static Trace* trace = [] {
    auto* made = new Trace;
    if (made->path != nullptr) std::atexit(WriteOut);
    return made;
  }();
  return *trace;
}

Buffer* ThreadBuffer() {
  thread_local Buffer* mine = [] {
    Trace& trace = TheTrace();
    if (trace.path == nullptr) return static_cast<Buffer*>(nullptr);
    std::lock_guard<std::mutex> hold(trace.lock);
    trace.buffers.push_back(std::make_unique<Buffer>());
    trace.buffers.back()->thread = static_cast<int>(trace.buffers.size()) - 1;
    return trace.buffers.back().get();
  }();
  return mine;
}

void Add(Event event, uint64_t arg, char kind) {
  Buffer* buffer = ThreadBuffer();
  if (buffer == nullptr) return;
  size_t at = buffer->used.load(std::memory_order_relaxed);
  if (at == Buffer::kRoom) return;
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now() - TheTrace().origin)
                .count();
  buffer->records[at] = Record{static_cast<int64_t>(ns), arg, event, kind};
  buffer->used.store(at + 1, std::memory_order_release);
}

}  // namespace

void Begin(Event event, uint64_t arg) { Add(event, arg, 'B'); }
void End(Event event, uint64_t arg) { Add(event, arg, 'E'); }
void Mark(Event event, uint64_t arg) { Add(event, arg, 'M'); }

}  // namespace pc::timeline

#endif
