// The `screen` device: the ScreenWindow at the display's size, written cell
// by cell into video memory at the screen cursor with the text attribute
// (waiting for a retrace first where RetraceSync is in effect), the
// hardware cursor, newline and scrolling at the bottom row.
#pragma once

#include <cstdint>

constexpr uint8_t kNormalAttribute = 7;
constexpr uint8_t kBrightAttribute = 15;

// The ScreenWindow at the display's size, the cursor where the display's
// stood when the program started, attribute 7, RetraceSync off (and
// possible only on a colour graphics adapter in 80x25 colour); the display
// switched to colour text unless it shows monochrome text.
void ScreenStart();

// One byte of text at the cursor: CR is dropped, LF blanks the rest of the
// row and moves to the next (scrolling at the bottom), a tab goes to the
// next stop of eight, anything else is a cell.
void PutScreenByte(uint8_t byte);
// One byte as a cell at the cursor whatever it is, CR, LF and TAB too (a
// character of a name), the cursor moving on as for any cell.
void PutScreenCharacter(uint8_t byte);
// The window follows the display's size (the BIOS data area), which on a
// host changes with its terminal's: a cursor outside moves to its edge.
void FollowScreenSize();

struct CursorPosition {
  int row;
  int column;
};
CursorPosition GetCursor();
// Raises kErrorCursor for a place outside the window.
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

// A drawing held back. On a display that is seen only row by row, as the
// cursor leaves each (DisplaySeenByRows), a caller that would draw the
// same place again and again may hand the drawing of its latest state to
// `draw`, which then runs before anything else the screen does (a cell, a
// cursor move or look, an attribute): what is seen is the same, and what
// nobody sees is never drawn. A later HoldDrawing stands in for the one
// before; `draw` may use the screen.
bool ScreenSeenByRows();
void HoldDrawing(void (*draw)());
// Runs the drawing held back, if any.
void DrawHeld();
