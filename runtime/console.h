// The console: text written on the current output device, with the
// keyboard polled as it goes; and the console set up for a run.
#pragma once

#include <string_view>

// Sets the console up on the installed machine: the device table, the
// ScreenWindow at the display's size with the cursor where the machine left
// it, the keyboard and the break handlers, the hardware cursor hidden.
void ConsoleStart();

// On the screen what standard output holds goes out first, and the
// keyboard is polled every eleven bytes; on any device once at the end.
void WriteString(std::string_view text);
void WriteNewline();
// Text whose every byte is a character, such as a file's name: as
// WriteString, but on the screen CR, LF and TAB are cells too, shown as
// their glyphs, and on a console standard output likewise
// (WriteDeviceCharacters), so that no name ends or overwrites a line.
void WriteCharacters(std::string_view text);
