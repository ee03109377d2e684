#include "app/SceneWatch.h"

#include <algorithm>

#include "base/AppWindow.h"
#include "platform/FileSystem.h"
#include "scene/Scene.h"

SceneWatch::Stamp SceneWatch::StampNow(const std::string& name)
{
    Stamp stamp{name, false, 0, 0};
    stamp.present = FileStamp(name.c_str(), stamp.modifiedNs, stamp.size);
    return stamp;
}

void SceneWatch::Note(const char* settingsFileName, const Scene& scene)
{
    std::vector<std::string> names = AppWindow::SceneFileNames(settingsFileName);
    for (int32_t t = 0; t < scene.textureCount; ++t) {
        if (scene.textures[t].name[0] != '\0')
            names.push_back(scene.textures[t].name);
    }
    stamps_.clear();
    for (const std::string& name : names) {
        const bool known = std::any_of(stamps_.begin(), stamps_.end(),
                                       [&name](const Stamp& s) { return s.name == name; });
        if (!known)
            stamps_.push_back(StampNow(name));
    }
}

std::vector<std::string> SceneWatch::Changed(uint32_t nowMs)
{
    std::vector<std::string> changed;
    if (looked_ && nowMs - lastLookMs_ < kPeriodMs)
        return changed;
    looked_ = true;
    lastLookMs_ = nowMs;
    for (Stamp& stamp : stamps_) {
        const Stamp now = StampNow(stamp.name);
        if (now.present != stamp.present || now.modifiedNs != stamp.modifiedNs || now.size != stamp.size)
            changed.push_back(stamp.name);
        stamp = now;
    }
    return changed;
}
