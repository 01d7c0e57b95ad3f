// The `keyboard` device: its TypeAheadRing fed by polling (on every string
// written, on KeyPressed, on every record stored), the Ctrl-S pause, Alt-P
// swallowed, and Ctrl-Break, which only sets BreakRequest for the next
// poll to act on.
#pragma once

#include <cstdint>

// The ring emptied, no break requested, break handling on, no line input.
void KeyboardStart();
// Makes the program's the handlers of Ctrl-Break and DOS's Ctrl-C.
void CatchBreaks();

// Takes every waiting key into the TypeAheadRing (pausing at a Ctrl-S,
// beeping and dropping the rest when it is full); tells whether the ring
// holds a key.
bool PollKeyboard();
bool KeyPressed();
// Takes the next key, first from the TypeAheadRing, else waits for the
// keyboard; extended keys come as (scan << 8) with character 0. Used by
// the line editor, FatalDiagnostic and the device-error prompt. Returns 0
// when there is no keyboard at all.
uint16_t TakeKey();
bool HasKeyboard();
// While the line editor reads keys there is no Ctrl-S pause, and polls
// leave the keys in the keyboard buffer for the editor to take one by one:
// a pasted line longer than the TypeAheadRing keeps its Enter.
void SetLineInput(bool active);
// Break handling is off while a file is read whole and while a device
// error is asked about; a break that comes meanwhile is kept and acted on
// at the first poll after handling is on again.
void SetBreakHandling(bool enabled);
bool BreakHandlingEnabled();
bool BreakRequested();
// Acts on a pending BreakRequest: raises kErrorBreak inside the ErrorGuard,
// otherwise ends the program as interrupted (EndAsInterrupted).
void ActOnBreak();
// The bell, on the terminal (never into standard output).
void Beep();
