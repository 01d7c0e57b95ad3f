// The program's entry point and whole control flow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/options.h"

constexpr std::string_view kBannerText =
    "UNITXREF v1.0 - unit cross-reference for Pascal projects";

// Sets a run up on the installed machine with `block` as its memory: the
// memory areas, an empty usage store, the console, failure handling and the
// line editor afresh. The program, the test PC and the fuzz PC all start
// this way.
void StartRun(uint8_t* block, size_t size);

// Runs the program on the installed machine; never returns.
[[noreturn]] void ProgramMain();
// The FileMasks from the command line, or the one typed at the prompt, or
// none.
std::vector<std::string> GetFileMasks(const Options& options);
