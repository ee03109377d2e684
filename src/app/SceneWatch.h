#pragma once
// The files a running scene came from, looked at once a second: the settings
// file, every geometry and attribute file it loads and every texture the
// scene holds. A file counts as changed when its modification time or size
// differs from the last look, or it appeared or went away.

#include <cstdint>
#include <string>
#include <vector>

class Scene;

class SceneWatch {
public:
    static constexpr uint32_t kPeriodMs = 1000;

    // Notes the files of the scene loaded from the settings file as they are now.
    void Note(const char* settingsFileName, const Scene& scene);
    // At most once a period (by the millisecond clock given): the files that
    // changed since the last look, in the order noted; empty otherwise. Each
    // change is reported once.
    std::vector<std::string> Changed(uint32_t nowMs);

private:
    struct Stamp {
        std::string name;
        bool present;
        long long modifiedNs;
        long long size;
    };
    static Stamp StampNow(const std::string& name);

    std::vector<Stamp> stamps_;
    uint32_t lastLookMs_ = 0;
    bool looked_ = false;
};
