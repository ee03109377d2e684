#pragma once
// What korvel-render's command line asks for: the scene folder, the frames to
// run, the files to write and the key script to play.

#include <string>

#include "KeyScript.h"

class RenderOptions {
public:
    // Reads the command line. False with what is wrong in problem (the
    // options read until then stay set); --help and --version write their
    // text to standard output and exit with 0 at once. On success the key
    // script is prepared.
    bool Parse(int argc, char** argv, std::string& problem);

    std::string folder;
    long frames = 1;
    bool framesGiven = false;  // a replay runs all its frames unless --frames
    // File names as given, relative to the folder the tool was started in;
    // empty when not asked for.
    std::string pngFileName;
    std::string jsonFileName;
    std::string memoryFileName;
    std::string recordFileName;
    std::string replayFileName;
    long memoryEvery = 1000;
    bool safe = false;
    bool overlay = false;  // the author's readout drawn from the first frame
    long debugView = 0;    // the debug view drawn from the first frame, 0 none
    KeyScript keys;
};
