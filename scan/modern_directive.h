// What one compiler directive means to the modern reading: an include
// file, a step of the conditionals' structure, or a switch of whether
// comments nest. Every other directive means nothing to it.
#pragma once

#include <cstdint>
#include <string_view>

enum class DirectiveMeaning : uint8_t {
  none,
  include,         // {$I name}, {$INCLUDE name}
  open_branches,   // {$IF}, {$IFDEF}, {$IFNDEF}, {$IFOPT}
  else_branch,     // {$ELSE}
  elseif_branch,   // {$ELSEIF}
  close_branches,  // {$ENDIF}, {$IFEND}
  nesting_on,      // {$MODE FPC}, {$MODE OBJFPC}, {$MODESWITCH NESTEDCOMMENTS}
  nesting_off,     // {$MODE} of another mode, {$MODESWITCH NESTEDCOMMENTS-}
};

struct ModernDirective {
  DirectiveMeaning meaning = DirectiveMeaning::none;
  std::string_view include;  // the file name of an include, else empty
};

// The directive whose text after the "$" is `body`. Directive words are
// ASCII letters, digits and "_", compared without regard to case.
ModernDirective ReadModernDirective(std::string_view body);
