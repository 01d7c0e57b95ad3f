// The console's devices, known by name: `keyboard`, `screen`, and the DOS
// devices `stdout` and `stderr` with their buffers and the translation of
// line ends (LF as CR LF, a CR of the text as a blank); the output device
// that text goes to.
#pragma once

#include <cstdint>
#include <string_view>

// The C library reserves the names stdout and stderr for macros, so those
// devices are spelt stdout_ and stderr_ here.
enum class Device { keyboard, screen, stdout_, stderr_ };

// The device table afresh: standard output translated and buffered,
// standard error as it is and handed over at once; the screen selected.
void DevicesStart();

// Selecting standard output shows the hardware cursor at the screen
// cursor, where DOS would write; raises kErrorNotWritable for the keyboard.
void SelectOutput(Device device);
Device CurrentOutput();
// Whether a DOS device writes LF as CR LF and a CR as a blank (standard
// output starts translated, as DOS text; reports for other programs turn it
// off). What the device holds is handed over first.
void SetOutputTranslation(Device device, bool translate);
// Text into a DOS device's buffer, translated as the device does it;
// standard error's goes out at once. A failed or short write raises
// kErrorWriteFailed.
void WriteDeviceBytes(Device device, std::string_view text);
// Hands what standard output holds over to DOS.
void FlushOutput(Device device);

// Whether a DOS device is the console (standard output on the terminal),
// which shows every byte as its glyph but the line ends. Asked of DOS once
// a run.
bool DeviceIsConsole(Device device);
// Text whose every byte is a character, a name: on the console its CR and
// LF show as their glyphs rather than end lines (the device's buffer is
// handed over first, and the text goes to DOS on its own, in raw mode);
// on any other device it is written as WriteDeviceBytes writes it.
void WriteDeviceCharacters(Device device, std::string_view text);

// From here on the program ends: standard output is flushed once more, and
// a failed write drops the bytes instead of raising kErrorWriteFailed
// again.
void BeginEnding();
// Ends without touching standard output again (after it failed): what it
// holds is dropped.
void DropStandardOutput();
