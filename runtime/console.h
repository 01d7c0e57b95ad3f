// The console: the output devices `screen` and `stdout`, the `keyboard`
// device with its TypeAheadRing, the screen cursor, RetraceSync, keyboard
// polling with the Ctrl-S pause and Ctrl-Break, and the program's end.
#pragma once

#include <cstdint>
#include <string_view>

// The devices, known by name. The C library reserves the names stdout and
// stderr for macros, so those devices are spelt stdout_ and stderr_ here.
enum class Device { keyboard, screen, stdout_, stderr_ };

constexpr uint8_t kNormalAttribute = 7;
constexpr uint8_t kBrightAttribute = 15;

// Sets the console up on the installed machine: the device table, the
// ScreenWindow at the display's size with the cursor where the machine left
// it, the break handlers, the hardware cursor hidden.
void ConsoleStart();

void WriteString(std::string_view text);
// Whether a DOS device writes LF as CR LF and a CR as a blank (standard
// output starts translated, as DOS text; reports for other programs turn it
// off). What the device holds is handed over first.
void SetOutputTranslation(Device device, bool translate);
void WriteNewline();
void SelectOutput(Device device);
Device CurrentOutput();
void FlushOutput(Device device);

struct CursorPosition {
  int row;
  int column;
};
CursorPosition GetCursor();
void SetCursor(int row, int column);
int WindowRows();
int WindowColumns();
// The attribute that screen text is written with (7, or 15 for the bright
// variant).
void SetTextAttribute(uint8_t attribute);
uint8_t TextAttribute();
// Shows the hardware cursor at the screen cursor, or hides it.
void ShowHardwareCursor();
void HideHardwareCursor();

void SetRetraceSync(bool on);

// Keyboard.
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
// Acts on a pending BreakRequest: raises ErrorCode 0 inside the ErrorGuard,
// otherwise ends the program as interrupted (the program-end steps, then
// DOS's Ctrl-C handler: status 130 to the shell).
void ActOnBreak();
void Beep();

// From here on the program ends: standard output is flushed once more and
// a failed write drops the bytes instead of raising 2001 again.
void BeginEnding();

// The program-end steps (attribute 7, hardware cursor at the screen cursor,
// standard output flushed, handlers restored), then the end.
[[noreturn]] void EndProgram(int status);
// Ends without touching standard output again (after it failed).
[[noreturn]] void EndProgramQuietly(int status);
