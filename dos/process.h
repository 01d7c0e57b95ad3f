// The program's own DOS calls: its start-up facts (the command line, where
// it was installed, its memory block), the console's bell and character
// input, the '$' message of a program that cannot start, and its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The command line's arguments after the program name, each one word.
std::vector<std::string> CommandArguments();
// The directory the program was installed in, with a trailing '/', or "".
std::string ProgramDirectory();
// The run's memory block: its size, and the block itself (nullptr when it
// cannot be had).
size_t MemoryBlockSize();
uint8_t* ReserveMemoryBlock(size_t size);

// DOS 06h: the bell, on the terminal; and one waiting console character,
// or -1 for none.
void DosBell();
int DosTakeConsoleCharacter();
// DOS 09h: `text` on standard output, as a '$'-terminated string.
void DosPrint(std::string_view text);
// DOS 4Ch: ends the program with `status`.
[[noreturn]] void DosExit(int status);
// INT 23h: hands the program to the Ctrl-C handler in place, DOS's own
// once the program's handlers are gone, which ends it as interrupted.
[[noreturn]] void DosControlC();
