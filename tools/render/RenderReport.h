#pragma once
// korvel-render's JSON report: how many frames ran, whether the program
// ended, where every player's object centre and camera eye and target are,
// every object's centre by name, and the message boxes the run would have
// shown.

#include <string>
#include <vector>

#include "platform/MessageBox.h"  // CapturedMessage

class Scene;

class RenderReport {
public:
    // Writes the report on scene as it is now, whole or not at all
    // (WriteWholeFile). False after the failure, with the system's reason,
    // was written to standard error.
    static bool Write(const std::string& fileName, const Scene& scene, long framesRun, bool quit,
                      const std::vector<CapturedMessage>& messages);
};
