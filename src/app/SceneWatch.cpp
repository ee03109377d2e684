/*
 * Keeps one stamp for each file of a scene and compares it with the disk. Note replaces the list;
 * Changed, called repeatedly with the clock, limits how often the disk is read, marks the stamps
 * that differ and hands out the marked names together once things are quiet.
 */
#include "app/SceneWatch.h"

#include <algorithm>

#include "base/AppWindow.h"
#include "platform/FileSystem.h"
#include "scene/Scene.h"

SceneWatch::Stamp SceneWatch::StampNow(const std::string& name)
{
    Stamp stamp{name, false, 0, 0, false};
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
    settling_ = false;
    for (const std::string& name : names) {
        // A texture used under the same name twice is watched, and told, once.
        const bool known =
            std::any_of(stamps_.begin(), stamps_.end(), [&name](const Stamp& s) { return s.name == name; });
        if (!known)
            stamps_.push_back(StampNow(name));
    }
}

std::vector<std::string> SceneWatch::Changed(uint32_t nowMs)
{
    std::vector<std::string> changed;
    const uint32_t period = settling_ ? kSettlingPeriodMs : kPeriodMs;
    // Unsigned subtraction survives the clock wrapping: from 0xFFFFFF00 to 0x100 is 512 ms.
    if (looked_ && nowMs - lastLookMs_ < period)
        return changed;
    looked_ = true;
    lastLookMs_ = nowMs;
    for (Stamp& stamp : stamps_) {
        Stamp now = StampNow(stamp.name);
        // A fresh stamp starts unmarked, so a change still waiting from an earlier look would be
        // lost without this.
        now.changed = stamp.changed;
        if (now.present != stamp.present || now.modifiedNs != stamp.modifiedNs || now.size != stamp.size) {
            now.changed = true;
            settling_ = true;
            lastChangeMs_ = nowMs;
        }
        stamp = now;
    }
    if (!settling_ || nowMs - lastChangeMs_ < kSettleMs)
        return changed;
    settling_ = false;
    for (Stamp& stamp : stamps_) {
        if (stamp.changed)
            changed.push_back(stamp.name);
        stamp.changed = false;
    }
    return changed;
}
