#pragma once
// The files a running scene came from, looked at once a second: the settings
// file, every geometry and attribute file it loads and every texture the
// scene holds. A file counts as changed when its modification time or size
// differs from the last look, or it appeared or went away.
//
// A change is told only once the files have stopped changing: an editor's
// save or a copy writes a file in pieces, and a loader that met it half-way
// would refuse it. While a change waits, the files are looked at more often,
// and it is told when kSettleMs have passed since the last look that saw a
// file change.

#include <cstdint>
#include <string>
#include <vector>

class Scene;

class SceneWatch {
public:
    static constexpr uint32_t kPeriodMs = 1000;
    static constexpr uint32_t kSettleMs = 500;
    static constexpr uint32_t kSettlingPeriodMs = 100;

    // Notes the files of the scene loaded from the settings file as they are
    // now; a change still settling is forgotten.
    void Note(const char* settingsFileName, const Scene& scene);
    // At most once a period (by the millisecond clock given) looks at the
    // files. The files that changed, in the order noted, once none of them
    // has changed for kSettleMs; empty otherwise. Each change is told once.
    std::vector<std::string> Changed(uint32_t nowMs);

private:
    struct Stamp {
        std::string name;
        bool present;
        long long modifiedNs;
        long long size;
        bool changed;  // since the last change told
    };
    static Stamp StampNow(const std::string& name);

    std::vector<Stamp> stamps_;
    uint32_t lastLookMs_ = 0;
    uint32_t lastChangeMs_ = 0;
    bool looked_ = false;
    bool settling_ = false;
};
