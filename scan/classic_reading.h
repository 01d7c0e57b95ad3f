// The classic reading of one file. PrepareClassic makes the file's bytes
// into its text (line ends converted, cut at the first Ctrl-Z and NUL,
// upper-cased), cuts the text into tokens with their kinds and walks them
// for the include directives and uses clauses; it touches neither the
// store nor the working memory. CommitClassic then takes the working
// memory that the text, its token list and their kinds take, as a text
// read into a buffer of the working area would (the text itself lies
// elsewhere, so that memory is never touched and costs nothing), and
// records the names: the same errors at the same places.
#pragma once

#include <cstddef>
#include <string_view>

#include "scan/source_file.h"
#include "str_list/token_cutter_masks.h"

// The read buffer holds at most this many bytes of text, of which a text
// that fills it all but one is too long (kErrorTextTooLong).
constexpr size_t kReadBufferCap = 65361;
// The most bytes of a file that the reading reads: what the conversion
// can turn into a full read buffer (a CR LF pair gives one byte).
constexpr size_t kClassicReadLimit = 2 * kReadBufferCap;

void PrepareClassic(SourceFile& file);
// PrepareClassic with the passes that take `width` bytes a load (only
// where token_cutter::CutAvailable says so): all give the same, which the
// tests compare.
void PrepareClassicCut(SourceFile& file, token_cutter::CutWidth width);

// What comes before the file at `path` is read: kErrorStringTooLong for a
// path longer than a string, kErrorWorkMemory when not even the smallest
// read buffer fits.
void StartClassicRead(std::string_view path);

// The memory of the prepared text (kErrorTextTooLong when it fills the
// read buffer, kErrorWorkMemory when its tokens do not fit), then its
// records under `name`.
void CommitClassic(std::string_view name, const SourceFile& file);

// The last step of the commit, for `token_count` tokens walked into
// `names`: the room of their kinds, then each join's room checked and its
// names recorded, in order.
void RecordClassicTokens(std::string_view name, size_t token_count,
                         const ClassicNames& names);
