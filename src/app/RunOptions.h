#pragma once
// What the program's command line asks of a run beyond its defaults. With
// every field as it starts, a run goes as it always has (F12 writes a
// screenshot, a key no player binds by default; F3 and F4 show the readout
// and the debug views, which draw nothing until asked for).

#include <string>

struct RunOptions {
    std::string folder;        // the scene folder as the command line names it; empty: the current one
    std::string recordFile;    // every frame's input written here
    std::string replayFile;    // every frame's input read from here
    bool watch = false;        // reload when a scene file changes
    int screenshotKey = 0x7B;  // virtual-key code, F12; 0 for none
    int readoutKey = 0x72;     // F3: the author's readout on and off
    int debugViewKey = 0x73;   // F4: the next debug view
    bool readout = false;      // the readout on from the first frame
};
