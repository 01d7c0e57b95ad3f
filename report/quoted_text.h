// Names and paths as quoted strings for the reports that other programs
// read: between double quotes, '"' and '\' escaped with a backslash, and
// valid UTF-8 whatever the bytes (bytes that are not UTF-8 are taken as the
// characters code page 437 shows for them).
#pragma once

#include <string>
#include <string_view>

// How a control character, or a byte taken through code page 437, comes
// out: as JSON's \uXXXX (the control character itself, or the code page's
// character), or as the code page's character in UTF-8, as a Graphviz
// label takes it. A Graphviz string longer than kGraphvizPiece bytes is
// written in pieces joined by the language's '+' ("abc" + "def"), never
// within a character or an escape: Graphviz refuses a quoted string of
// 16 KiB or more.
enum class Escapes { json, glyphs };
inline constexpr size_t kGraphvizPiece = 8192;
void AppendQuoted(std::string& out, std::string_view text, Escapes escapes);

// A field of tab-separated values: its bytes as they are, but a tab, a
// line feed, a carriage return and a backslash written as "\t", "\n",
// "\r" and "\\", so that every record is one line of fields.
void AppendTsvField(std::string& out, std::string_view text);
