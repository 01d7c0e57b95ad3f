// Where a report form writes: a sink that the driver hands it, taking the
// report's text piece by piece as the form hands it on, and telling after
// each entry of a form that a key may cut short whether a key is waiting.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "report/shown_width.h"

struct ReportSink {
  std::function<void(std::string_view text)> write;
  std::function<bool()> key_waiting;
  // Set when the report is shown on a terminal (or console), which shows
  // every byte as a glyph of its own, one column each: a name that holds a
  // CR or an LF is handed over through it rather than `write`, so that
  // those show as their glyphs too instead of ending a line. Unset, the
  // report goes to a file or a pipe as it is, read as UTF-8.
  std::function<void(std::string_view name)> write_name = nullptr;
};

// How the sink's reader sees the report's bytes.
inline Shown ShownOn(const ReportSink& sink) {
  return sink.write_name ? Shown::as_glyphs : Shown::as_utf8;
}

// Hands `name` over by itself through write_name, after `text`.
void HandNameApart(std::string& text, std::string_view name,
                   ReportSink& sink);
// Appends `name` to the text that the form builds for the sink; a name
// that holds a CR or an LF, on a sink that takes such names apart, is
// handed over by itself, after the text before it. Inline: a report
// appends every file name of every unit this way.
inline void AppendName(std::string& text, std::string_view name,
                       ReportSink& sink) {
  if (sink.write_name &&
      name.find_first_of("\r\n") != std::string_view::npos) {
    HandNameApart(text, name, sink);
    return;
  }
  text += name;
}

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
