// Loading with the attribute file read once must give the scene, the log and
// the messages that searching the file anew for every block gives.
//
// The reference goes through the public readers, which take every block from
// a fresh stream on the file: each geometry file is loaded with its attribute
// file set aside, then every object it added and the globals get their
// blocks through LoadObjectAttributes and LoadGlobalAttributes, in the
// loader's order. Its log is the loader's own first and last lines around
// the readers' lines; what the geometry load logged between them is only the
// missing file, once for each block it asked for. (Its collision grids, built
// before the attributes, are not part of what is compared.)

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/Logger.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "load/GeometryFile.h"
#include "scene/Scene.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

namespace {

// Names that overlap: suffixes of each other, repeated letters, the
// counters MakeUniqueName appends.
const char* const kNames[] = {"Box", "MyBox", "Box1", "BBox", "Bo", "Box11", "NoName", "xBox", "Box2"};
const char* const kEntries[] = {"*COLLIDER",          "*NOCOLLIDER",    "*INVISIBLE",      "*PHYSICS 0.5 0.2 0.9",
                                "*GROUPMEMBER 2",     "*GROUPPARENT 1", "*PLAYEROBJECT 0", "*CAMERAOBJECT 0 1 2",
                                "*PLAYERSPAWNPOINT 0"};

std::string RandomAttributeText(std::mt19937& rng)
{
    std::uniform_int_distribution<int> name(0, sizeof kNames / sizeof kNames[0] - 1);
    std::uniform_int_distribution<int> entry(0, sizeof kEntries / sizeof kEntries[0] - 1);
    std::uniform_int_distribution<int> count(0, 14);
    std::uniform_int_distribution<int> kind(0, 9);
    std::string text;
    const int blocks = count(rng);
    for (int b = 0; b < blocks; ++b) {
        const std::string n = kNames[name(rng)];
        std::string entries;
        for (int e = count(rng) / 4; e > 0; --e)
            entries += std::string(kEntries[entry(rng)]) + "\n";
        switch (kind(rng)) {
        case 0: text += n + "\t{ *COLLIDER }\n"; break;  // not a block: a tab
        case 1: text += n + "x{ *INVISIBLE }\n"; break;  // not a block: the name runs on
        case 2: text += "GLOBALS {\n}\n"; break;
        case 3: text += n + " { unclosed " + entries; break;
        default: text += AttributeBlock(n, entries); break;
        }
    }
    return kind(rng) < 3 ? WithCrLf(text) : text;
}

FixtureObject RandomObject(std::mt19937& rng)
{
    std::uniform_int_distribution<int> name(0, sizeof kNames / sizeof kNames[0] - 1);
    FixtureObject o = TriangleObject(kNames[name(rng)]);
    o.vertices.push_back({0.5f, 0.5f, 1.0f});
    o.xMarker = 1;
    o.yMarker = 2;
    o.zMarker = 3;
    return o;
}

struct Loaded {
    std::vector<std::string> log;
    std::vector<std::string> messages;
    std::string scene;  // everything the attributes set, one line per record
};

std::string Describe(const Scene& scene)
{
    std::string out;
    for (int i = 0; i < scene.objectCount; ++i) {
        const SceneObject& o = scene.objects[i];
        out += std::string(o.name) + " g" + std::to_string(o.groupIndex) + " t" + std::to_string(o.textureIndex);
        for (int s = 0; s < SceneObject::kAttributeSlotCount; ++s)
            out += " " + std::to_string(o.attributeSlots[s]);
        out += o.collisionPacket ? " C" : " -";
        if (o.physicsBody) {
            char body[96];
            std::snprintf(body, sizeof body, " P%a,%a,%a", o.physicsBody->gravity, o.physicsBody->bounce,
                          o.physicsBody->friction);
            out += body;
        }
        for (int k = 0; k < 16; ++k) {
            char m[32];
            std::snprintf(m, sizeof m, " %a", o.transform.m[k]);
            out += m;
        }
        out += "\n";
    }
    for (int g = 0; g < scene.groupCount; ++g) {
        out += "group";
        for (int s = 0; s < scene.groups[g].slotCount; ++s)
            out += " " + std::to_string(scene.groups[g].memberSlots[s]);
        out += "\n";
    }
    for (int p = 0; p < scene.playerCount; ++p)
        out += "player " + std::to_string(scene.players[p].playerObjectIndex) + " " +
               std::to_string(scene.players[p].cameraObjectIndex) + " " +
               std::to_string(scene.players[p].eyeVertexIndex) + "\n";
    return out;
}

// Collects the messages of a load and its log, once the logger has closed.
template <typename LoadFn>
Loaded Capture(const TempDir& dir, const char* logName, LoadFn load)
{
    Loaded result;
    BeginMessageCapture();
    {
        Logger logger(dir.File(logName).c_str());
        Scene scene;
        scene.SetLog(&logger);
        scene.AddPlayers(1);
        load(scene, logger);
        result.scene = Describe(scene);
    }
    for (const CapturedMessage& m : CapturedMessages())
        result.messages.push_back(m.text);
    EndMessageCapture();
    result.log = LogEntries(dir.File(logName));
    return result;
}

Loaded LoadIndexed(const TempDir& dir, const std::vector<std::string>& files)
{
    return Capture(dir, "log.txt", [&](Scene& scene, Logger&) {
        for (const std::string& f : files)
            scene.LoadScene(f.c_str());
    });
}

Loaded LoadPlain(const TempDir& dir, const std::vector<std::string>& files)
{
    return Capture(dir, "plain.txt", [&](Scene& scene, Logger& logger) {
        for (const std::string& f : files) {
            std::string attributeFile;
            ASSERT_TRUE(DeriveAttributeFileName(f.c_str(), attributeFile));
            const std::string aside = attributeFile + ".aside";
            const bool present = std::rename(attributeFile.c_str(), aside.c_str()) == 0;
            const int32_t first = scene.objectCount;
            {
                Logger geometryLog(dir.File("geometry.txt").c_str());
                scene.SetLog(&geometryLog);
                scene.LoadScene(f.c_str());
                scene.SetLog(&logger);
            }
            if (present) {
                ASSERT_EQ(std::rename(aside.c_str(), attributeFile.c_str()), 0);
            }
            const std::vector<std::string> geometry = LogEntries(dir.File("geometry.txt"));
            // The loading line, the missing file for every object and the globals, the summary.
            ASSERT_EQ(geometry.size(), static_cast<size_t>(scene.objectCount - first) + 3) << f;
            logger.Log(geometry.front().c_str());
            for (int32_t i = first; i < scene.objectCount; ++i) {
                const std::string name = scene.objects[i].name;
                scene.LoadObjectAttributes(attributeFile.c_str(), name.c_str());
            }
            scene.LoadGlobalAttributes(attributeFile.c_str());
            logger.Log(geometry.back().c_str());
        }
    });
}

TEST(SceneLoadEquivalence, ReadingTheAttributeFileOnceChangesNothing)
{
    const LocalTimeOfDay fixed = {2026, 12, 5, 18, 12, 0, 0, 0};
    SetFixedLocalTime(&fixed);
    TempDir dir;
    dir.ChangeInto();
    std::mt19937 rng(2026);
    std::uniform_int_distribution<int> objects(0, 25);
    for (int trial = 0; trial < 150; ++trial) {
        std::vector<std::string> files;
        for (int f = 0; f < 2; ++f) {
            std::vector<FixtureObject> list;
            for (int n = objects(rng); n > 0; --n)
                list.push_back(RandomObject(rng));
            const std::string bin = "level" + std::to_string(f) + ".bin";
            dir.Write(bin, EncodeSceneFile(SceneOf(list)));
            if (trial % 10 != 9 || f == 1)  // now and then no attribute file at all
                dir.Write("level" + std::to_string(f) + ".atr", RandomAttributeText(rng));
            else
                std::remove(dir.File("level0.atr").c_str());
            files.push_back(bin);
        }
        const Loaded plain = LoadPlain(dir, files);
        ASSERT_FALSE(HasFatalFailure()) << "trial " << trial;
        const Loaded fast = LoadIndexed(dir, files);
        ASSERT_EQ(plain.log, fast.log) << "trial " << trial;
        ASSERT_EQ(plain.messages, fast.messages) << "trial " << trial;
        ASSERT_EQ(plain.scene, fast.scene) << "trial " << trial;
        ASSERT_GT(plain.log.size(), 2u);
    }
    SetFixedLocalTime(nullptr);
}

}  // namespace
