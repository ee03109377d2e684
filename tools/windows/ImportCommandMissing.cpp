// korvel-scene import where no model library is built in (the Windows
// build): the command is known and refused, so scripts get a clear answer.
#include <cstdio>

#include "SceneCommands.h"

const char kImportUsage[] =
    "  korvel-scene import MODEL OUTPUT.bin ...\n"
    "      is not part of this build: it has no model import library\n";

int RunImportCommand(int, char**)
{
    std::fprintf(stderr, "korvel-scene import: this build has no model import library\n");
    return 1;
}
