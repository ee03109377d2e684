#include "support/ToolRun.h"

#include <fstream>
#include <sstream>

// The same on both systems; the commands are each system's own
// (support/linux, support/win32).

std::string ReadWholeFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
