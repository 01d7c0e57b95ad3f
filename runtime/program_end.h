// The program's end: the program-end steps (attribute 7, the hardware
// cursor at the screen cursor, the break handlers that were there before),
// standard output handed over or dropped, then DOS ends it.
#pragma once

// The program-end steps, standard output flushed, then the end with
// `status`.
[[noreturn]] void EndProgram(int status);
// The same without touching standard output again (after it failed).
[[noreturn]] void EndProgramQuietly(int status);
// A break outside the scan: one waiting console character is taken, the
// program-end steps are done, and DOS's own Ctrl-C handler ends the program
// as interrupted (status 130 to the shell): the run was cut short, which
// is no success.
[[noreturn]] void EndAsInterrupted();
