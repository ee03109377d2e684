#pragma once
// The demo the menu entry starts. The example scenes are installed read-only
// beside the program, and the program writes its log beside the settings, so
// the demo runs from a copy in the user's data folder: made on first start,
// and from then on kept as it is, with whatever the user changed in it.

#include <string>

class DemoFolder {
public:
    // The installed demo of a program at programPath: share/korvel/examples/demo
    // reached from the program's bin/ folder.
    static std::string InstalledDemo(const std::string& programPath);

    // korvel/demo in the user's data folder (UserDataFolder in
    // platform/SystemServices.h): $XDG_DATA_HOME/korvel/demo, or
    // ~/.local/share/korvel/demo when XDG_DATA_HOME is unset, empty or not an
    // absolute path, on Linux; %LOCALAPPDATA%\korvel\demo on Windows. Empty
    // when the environment names no such folder.
    static std::string UserDemo();

    // Copies the folder from into to, unless to already holds a settings.atr.
    // The copy is made beside to and renamed into place, so a start that is
    // cut short leaves no half demo. False with the reason in problem.
    static bool Prepare(const std::string& from, const std::string& to, std::string& problem);
};
