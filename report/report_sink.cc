// Names on their way to the sink, and the chunked text of the forms for
// other programs.
#include "report/report_sink.h"

namespace {

constexpr size_t kChunk = 16384;

}  // namespace

void HandOnFullChunk(ChunkedText& out) {
  if (out.text.size() > kChunk) HandOnRest(out);
}

void HandOnRest(ChunkedText& out) {
  out.sink.write(out.text);
  out.text.clear();
}

void HandNameApart(std::string& text, std::string_view name,
                   ReportSink& sink) {
  sink.write(text);
  text.clear();
  sink.write_name(name);
}
