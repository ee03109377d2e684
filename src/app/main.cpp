// Entry function: everything it runs lives in the engine library.
#include <string>

#include "app/Application.h"

int main(int argc, char** argv)
{
    // The command line travels as one string and is never interpreted.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    static const char instance = 0;
    return KorvelMain(&instance, nullptr, commandLine.c_str(), SW_SHOWDEFAULT);
}
