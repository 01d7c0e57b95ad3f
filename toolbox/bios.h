// The software-interrupt call with its register record, and the DOS
// directory search built on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/find_area.h"
#include "platform/registers.h"
#include "services/vectors.h"

// Loads the registers of `input`, enters interrupt `number` through the
// vector table and stores the registers after the call into `output`
// (which may be the same record), giving the carry and zero flags; for the
// services that report through them (DOS handle calls, keyboard status).
// Defined here: the keyboard poll runs two of these for every string
// written.
inline pc::Flags CallInterruptWithFlags(uint16_t number, const reg& input,
                                        reg& output) {
  // Most callers pass one record as both: it is then used in place, as
  // copying it whole right after its words were set one by one stalls.
  if (&input == &output) {
    return pc::Interrupt(static_cast<uint8_t>(number), output);
  }
  reg registers = input;
  pc::Flags flags = pc::Interrupt(static_cast<uint8_t>(number), registers);
  output = registers;
  return flags;
}
// The same call without the flags.
inline void CallInterrupt(uint16_t number, const reg& input, reg& output) {
  CallInterruptWithFlags(number, input, output);
}

// One directory-search result.
struct DirEntry {
  std::string name;  // as the directory search reports it, no directory
  double size = 0;   // bytes
  bool directory = false;  // only when the search asked for directories
};

// The transfer area: the published 43-byte block, with room for the longest
// host file name after the name offset.
constexpr size_t kTransferAreaSize =
    pc::kAreaNameOffset + pc::kLongestHostName + 2;

DirEntry DecodeEntry(const uint8_t* area);

// The lazy directory search: find first on the first Next(), find next on
// each later one; once ended it stays ended and calls DOS no more.
struct FindFiles {
  FindFiles(const std::string& mask, uint16_t attributes);
  ~FindFiles();
  FindFiles(const FindFiles&) = delete;
  FindFiles& operator=(const FindFiles&) = delete;

  std::optional<DirEntry> Next();

  std::string mask;  // NUL-terminated by std::string
  uint16_t attributes;
  uint8_t area[kTransferAreaSize];
  uint16_t area_segment = 0;
  bool started = false;
  bool ended = false;
};
