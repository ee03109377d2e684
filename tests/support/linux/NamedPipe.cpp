/*
 * Makes a FIFO and unlinks it on destruction; when mkfifo fails the name stays empty and nothing
 * is removed.
 */
#include "support/NamedPipe.h"

#include <sys/stat.h>
#include <unistd.h>

const char kEndlessDevice[] = "/dev/zero";

NamedPipe::NamedPipe(const std::string& folder, const std::string& stem)
{
    const std::string fifo = folder + "/" + stem;
    if (::mkfifo(fifo.c_str(), 0644) == 0)
        name = fifo;
}

NamedPipe::~NamedPipe()
{
    if (!name.empty())
        ::unlink(name.c_str());
}
