// The process entry: hands the start-up values to the application; its result is the exit code.
#include "platform/win32/win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previousInstance, PWSTR commandLine, int showState) {
    return ApplicationMain(ToOsInstance(instance), ToOsInstance(previousInstance), ToUtf16(commandLine), showState);
}
