#pragma once
// An X server on a free display number for one test alone, so windowed tests
// running side by side never take each other's focus or windows. Needs Xvfb.

#include <string>
#include <vector>
#include <sys/types.h>

class PrivateDisplay {
public:
    // Starts Xvfb with one screen of the given size at 24 bits and waits until
    // it accepts connections, however long that takes on a busy machine; the
    // server picks a free display number itself, so servers started side by
    // side never race for one. Name() is empty when it could not be started.
    PrivateDisplay(int width = 1024, int height = 768);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& Name() const { return name; }

    // Presses Return on every message box now showing on the display (a
    // top-level window titled ":-(" or "Error"), the way a user confirms it.
    // Where the display can draw them, the program's boxes are modal, and a
    // test that runs the program must answer them. Returns the boxes it
    // answered that no earlier call answered, so the returned counts add up
    // to the boxes shown. Each box is marked on the display when it is first
    // answered: a box stays listed for a moment after its confirmation, and
    // the next box may get the same window id, so ids alone cannot tell them
    // apart.
    std::vector<std::string> ConfirmMessageBoxes() const { return ConfirmMessageBoxesOn(name, ""); }

    // The same on any display; xauthority may be empty.
    static std::vector<std::string> ConfirmMessageBoxesOn(const std::string& displayName,
                                                          const std::string& xauthority);

private:
    pid_t pid = -1;
    std::string name;
};
