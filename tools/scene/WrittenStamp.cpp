/*
 * Guards a scene file against being overwritten: only the Edited state refuses, and with force the
 * file's stamp is not even looked at.
 */
#include "WrittenStamp.h"

#include <cstdio>

bool MayReplace(const std::string& fileName, bool force)
{
    if (force || StampStateOf(fileName) != StampState::Edited)
        return true;
    std::fprintf(stderr,
                 "%s was changed since korvel-scene wrote it (or was not written by it), so it is kept and "
                 "nothing was written; run again with --force to replace it\n",
                 fileName.c_str());
    return false;
}
