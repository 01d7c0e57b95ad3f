// Where a report form writes: a sink that the driver hands it, taking the
// report's text piece by piece as the form hands it on, and telling after
// each entry of a form that a key may cut short whether a key is waiting.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct ReportSink {
  std::function<void(std::string_view text)> write;
  std::function<bool()> key_waiting;
};

// A form for other programs builds its text here and hands it to the sink
// about 16 KiB at a time, so that a large report needs no room of its own.
struct ChunkedText {
  ReportSink& sink;
  std::string text;
};
// Hands the text over once it holds more than a chunk.
void HandOnFullChunk(ChunkedText& out);
// Hands over whatever the text holds.
void HandOnRest(ChunkedText& out);
