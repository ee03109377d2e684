#pragma once
// The scene author's commands of korvel-scene that take options: each reads
// its own arguments (argv[1] is the command's name) and returns the exit
// code: 0 done, 1 refused with a message, 2 a usage error.

int RunImportCommand(int argc, char** argv);
int RunLevelCommand(int argc, char** argv);

extern const char kImportUsage[];
extern const char kLevelUsage[];
