// The modern reading of one file. PrepareModern finds the names of the
// file's bytes, as read (ReadModernSource); it touches neither the store
// nor the working memory. CommitModern then takes the working memory the
// text takes in the working area, as a file read into all of its free
// memory would (kErrorWorkMemory for a file that fills it), and records
// the names under their keys, each shown as first written.
#pragma once

#include <cstddef>
#include <string_view>

#include "scan/source_file.h"

void PrepareModern(SourceFile& file);

// What comes before a file is read: kErrorWorkMemory when the working
// memory has no room for a text. Gives the most bytes the reading reads of
// a file: one more than fit.
size_t StartModernRead();

void CommitModern(std::string_view name, const SourceFile& file);
