// The common controls: the host's need no set-up.
#include "platform/platform.h"

void OsInitCommonControls() {}
