// The keyboard as the program reaches it: the BIOS keyboard calls and the
// DOS idle call made while polling.
#pragma once

#include <cstdint>

// BIOS 16h/00h: takes a key, waiting for one; (scan code << 8) | character.
uint16_t BiosReadKey();
// BIOS 16h/01h: whether a key is waiting (it stays in the buffer).
bool BiosKeyWaiting();
// DOS 28h, the idle call.
void DosIdle();
// Whether a key can ever arrive (there is a terminal or a console).
bool KeyboardPresent();
