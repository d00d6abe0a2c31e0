// The program's way in from the process entry (entry.cpp), which loads this module only to run,
// so that --help and --version answer without loading ncursesw. The one symbol it exports.
#include "platform/host/terminal/program.h"

#include "platform/host/terminal/front_end.h"

int TollwickRunInTerminal() { return terminal::RunInTerminal(); }
