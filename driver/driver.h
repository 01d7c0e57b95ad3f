// The program's entry point and whole control flow.
#pragma once

#include <optional>
#include <string_view>

constexpr std::string_view kBannerText =
    "UNITXREF v1.0 - unit cross-reference for Pascal projects";

// Runs the program on the installed machine; never returns.
[[noreturn]] void ProgramMain();
// The FileMask from the command line or the prompt, or none.
std::optional<std::string_view> GetFileMask();
