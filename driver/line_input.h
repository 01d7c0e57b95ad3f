// The prompt's line editor.
#pragma once

#include <optional>
#include <string_view>

constexpr size_t kLineLimit = 127;

// One typed line (in the working area), or nothing when the user pressed
// Esc.
std::optional<std::string_view> ReadLine();
// Forgets the previous line (F8 copies from it): a new run starts without.
void ResetLineInput();
