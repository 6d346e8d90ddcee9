// The developer commands.
#include "diagnostics/DeveloperCommands.h"

void OnDebug_TestPart() {}
