// The classic reading of one file: read whole into the working area as
// text (line ends converted, cut at the first Ctrl-Z and NUL), upper-cased,
// tokenized and scanned; and the same steps' memory, for a file that a
// worker read and prepared beforehand.
#pragma once

#include <cstddef>
#include <string_view>

#include "scan/classic_names.h"
#include "str_list/tokenizer.h"

constexpr size_t kReadBufferCap = 65361;

// Converts the line ends of in[0, size) into `out`, which is `in` itself or
// lies before it: CR LF becomes LF and any other CR a blank. A CR that ends
// the bytes waits in `pending_cr` for the byte after it. Gives the bytes
// written.
size_t ConvertLineEnds(char* out, const char* in, size_t size,
                       bool& pending_cr);

// The file's text, line ends converted and cut at the first Ctrl-Z or NUL,
// in the working area.
std::string_view ReadTextFile(std::string_view path);
// The classic reading of the file opened at `path`, recorded under `name`.
void LoadSource(std::string_view path, std::string_view name);

// A file read and prepared beforehand: the length of its converted text up
// to the first Ctrl-Z, the length up to its first NUL, how many tokens it
// holds, and what the walk over them found (views into the prepared text,
// which outlives the call).
struct PreparedText {
  size_t text_end;
  size_t text_length;
  size_t token_count;
  const ClassicNames& names;
};
// Raises what LoadSource would raise for the file (2008, 1003, 1026), takes
// and gives back the working memory it would take, and records the names.
void LoadPreparedSource(std::string_view path, std::string_view name,
                        const PreparedText& text);
