// The five classes of CharClass, into which the table sorts the 256 byte
// values (token_cutter.h holds the table).
#pragma once

#include <cstdint>

enum class CharClass : uint8_t { Digit, LowerLetter, UpperLetter, Blank, Single };
