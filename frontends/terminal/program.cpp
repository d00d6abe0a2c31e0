// The program's way in from the process entry (entry.cpp), which loads this module only to run,
// so that --help and --version answer without loading ncursesw. The one symbol it exports.
#include "frontends/terminal/program.h"

#include "frontends/terminal/front_end.h"

int TollwickRunInTerminal() { return terminal::RunInTerminal(); }
