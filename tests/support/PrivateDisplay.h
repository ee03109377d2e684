#pragma once
// An X server on a free display number for one test alone, so windowed tests
// running side by side never take each other's focus or windows. Needs Xvfb.

#include <string>
#include <sys/types.h>

class PrivateDisplay {
public:
    // Starts Xvfb with one screen of the given size at 24 bits and waits until
    // it accepts connections; Name() is empty when it could not be started.
    PrivateDisplay(int width = 1024, int height = 768);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& Name() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
};
