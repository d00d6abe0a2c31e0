// What the process entry finds in the program's module: the module's file name and its one entry.
#pragma once

// The module, beside the process entry's real file (links followed), in a build folder and
// installed alike.
inline constexpr char TERMINAL_PROGRAM_MODULE[] = "tollwick-program.so";
inline constexpr char TERMINAL_PROGRAM_ENTRY[] = "TollwickRunInTerminal";

// Runs Tollwick in the terminal, as terminal::RunInTerminal does; returns the exit code.
extern "C" [[gnu::visibility("default")]] int TollwickRunInTerminal();
using TerminalProgramEntry = int (*)();
