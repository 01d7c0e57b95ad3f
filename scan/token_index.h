// Finding the closing tokens of the scanner (")", "ENDIF", "}", "'", ";")
// in a token list. A plain finder searches linearly; an indexed finder
// answers in constant time from a per-file index built in the working area,
// so that openers without their closing token do not make a scan quadratic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/source_scanner.h"

enum Closer : uint8_t { kCloseParen, kEndif, kCloseBrace, kQuote, kSemicolon };
constexpr size_t kCloserCount = 5;

// For every closer kind: one bit per token telling whether the token is that
// closer, and for every block of 64 tokens the index of the first such token
// at or after the block's start (the token count when there is none).
struct CloserIndex {
  size_t count = 0;
  size_t blocks = 0;
  uint64_t* bits[kCloserCount] = {};
  size_t* first[kCloserCount] = {};  // blocks + 1 entries each
};

// Builds the index of `tokens` in the working area.
CloserIndex BuildCloserIndex(Tokens tokens);

struct TokenFinder {
  Tokens tokens;
  const CloserIndex* index = nullptr;  // nullptr: search linearly

  // The index of the first token at or after `from` that is the closer,
  // or tokens.size() when there is none.
  size_t Find(Closer closer, size_t from) const;
};

// The uses clause that starts at `begin` (the token after USES); gives the
// index at which the clause's rest begins (its ";" or the end).
size_t ScanUsesFrom(std::string_view file_name, const TokenFinder& finder,
                    size_t begin);
