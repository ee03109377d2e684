#pragma once
// The tools' new-handler: an allocation that fails ends the tool with one
// English line on standard error naming what it was loading, and exit status
// 1, instead of an uncaught std::bad_alloc. What is being loaded is noted as
// the tool goes; the handler itself allocates nothing. Header-only, for
// korvel-scene and korvel-render alike.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace out_of_memory_note {

inline char tool[32] = "korvel";
inline char loading[1024] = "";

[[noreturn]] inline void Handler()
{
    char line[sizeof tool + sizeof loading + 64];
    const int length = std::snprintf(line, sizeof line, "%s: out of memory while loading %s\n", tool,
                                     loading[0] != '\0' ? loading : "its input");
    if (length > 0) {
        const std::size_t bytes = std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1);
        ssize_t written = ::write(STDERR_FILENO, line, bytes);
        (void)written;
    }
    ::_exit(1);
}

}  // namespace out_of_memory_note

// Noted before the first allocation a file's contents can ask for; a name
// past 1023 bytes is cut.
inline void NoteLoading(const std::string& what)
{
    const std::size_t length = std::min(what.size(), sizeof out_of_memory_note::loading - 1);
    std::memcpy(out_of_memory_note::loading, what.data(), length);
    out_of_memory_note::loading[length] = '\0';
}

inline void InstallOutOfMemoryNote(const char* tool, const std::string& loading)
{
    std::snprintf(out_of_memory_note::tool, sizeof out_of_memory_note::tool, "%s", tool);
    NoteLoading(loading);
    std::set_new_handler(out_of_memory_note::Handler);
}
