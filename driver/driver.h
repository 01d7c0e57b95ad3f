// The program's entry point and whole control flow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

constexpr std::string_view kBannerText =
    "UNITXREF v1.0 - unit cross-reference for Pascal projects";

// Sets a run up on the installed machine with `block` as its memory: the
// memory areas, an empty usage store, the console, failure handling and the
// line editor afresh. The program, the test PC and the fuzz PC all start
// this way.
void StartRun(uint8_t* block, size_t size);

// Runs the program on the installed machine; never returns.
[[noreturn]] void ProgramMain();
// The FileMask from the command line or the prompt, or none.
std::optional<std::string_view> GetFileMask();
