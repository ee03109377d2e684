#include "scene/Scene.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "base/Logger.h"
#include "base/Texts.h"
#include "platform/MessageBox.h"

namespace {

constexpr char kDefaultFontName[] = "Courier New";
constexpr char kTextObjectNotFound[] = "Objekt hledan\xfd funkc\xed pGetObject nebyl nalezen.";

// The one growth rule of every Scene array: n records in their initial state
// after the old ones, which keep their indices. When the array has no room
// for them, a new one is made and the old records are copied into it; it has
// room for count + n records, or for half as many again as the count when
// that is more, so that a table grown one record at a time (a group number
// after another) costs linear time, not quadratic. Room past the count is
// never in use; the records appended there are made afresh, whatever the
// count was set to meanwhile. Allocation failure ends the process in the
// new-handler, so nothing is ever left half-grown.
template <typename Record, typename Copy>
void Grow(Record*& array, int32_t& count, int32_t& room, int32_t n, Copy copy)
{
    if (n <= 0 || n > std::numeric_limits<int32_t>::max() - count)
        return;
    if (count + n <= room) {
        for (int32_t i = count; i < count + n; ++i) {
            array[i].~Record();
            new (&array[i]) Record();
        }
        count += n;
        return;
    }
    const int64_t roomy = static_cast<int64_t>(count) + count / 2;
    const int32_t grownRoom = static_cast<int32_t>(
        std::min<int64_t>(std::numeric_limits<int32_t>::max(), std::max<int64_t>(count + n, roomy)));
    Record* grown = new Record[grownRoom];
    for (int32_t i = 0; i < count; ++i)
        copy(array[i], grown[i]);
    delete[] array;
    array = grown;
    room = grownRoom;
    count += n;
}

template <typename Record>
void CopyRecord(const Record& source, Record& destination)
{
    source.CopyTo(destination);
}

}  // namespace

Scene::Scene()
    : logger(nullptr),
      frameTimer(nullptr),
      objectCount(0),
      billboardCount(0),
      playerCount(0),
      groupCount(0),
      textureCount(0),
      lightCount(0),
      fontListBase(0),
      objects(nullptr),
      billboards(nullptr),
      players(nullptr),
      groups(nullptr),
      textures(nullptr),
      lights(nullptr)
{
    std::memset(fontName, 0, sizeof fontName);
    std::strcpy(fontName, kDefaultFontName);
}

Scene::~Scene()
{
    DropSweepIndex();
    DropTextureNameIndex();
    delete[] objects;
    delete[] billboards;
    delete[] players;
    delete[] groups;
    delete[] textures;
    delete[] lights;
}

void Scene::SetLog(Logger* log) { logger = log; }

void Scene::SetTimer(FrameTimer* timer) { frameTimer = timer; }

void Scene::SetFontName(const char* name)
{
    std::strncpy(fontName, name, kFontNameCapacity - 1);
    fontName[kFontNameCapacity - 1] = '\0';
}

void Scene::AddObjects(int32_t n) { Grow(objects, objectCount, objectRoom, n, CopyRecord<SceneObject>); }

void Scene::AddBillboards(int32_t n) { Grow(billboards, billboardCount, billboardRoom, n, CopyRecord<Billboard>); }

void Scene::AddPlayers(int32_t n) { Grow(players, playerCount, playerRoom, n, CopyRecord<Player>); }

void Scene::AddGroups(int32_t n) { Grow(groups, groupCount, groupRoom, n, CopyRecord<GroupList>); }

void Scene::AddTextures(int32_t n) { Grow(textures, textureCount, textureRoom, n, CopyRecord<Texture>); }

void Scene::AddLights(int32_t n)
{
    // A light is a plain record; copying it keeps its GL slot, so the copy
    // stays the light that holds that slot.
    Grow(lights, lightCount, lightRoom, n, [](const Light& source, Light& destination) { destination = source; });
}

int32_t Scene::FindObject(const char* name) const
{
    for (int32_t i = 0; i < objectCount; ++i) {
        if (std::strcmp(objects[i].name, name) == 0)
            return i;
    }
    return -1;
}

// Set by the folder that makes an index before it makes the first; a scene
// that holds one was handed over after that, so it sees the release.
std::atomic<void (*)(TextureNameIndex*)> Scene::releaseTextureNameIndex{nullptr};
std::atomic<void (*)(SweepIndex*)> Scene::releaseSweepIndex{nullptr};

void Scene::DropSweepIndex()
{
    if (sweepIndex != nullptr)
        releaseSweepIndex.load(std::memory_order_relaxed)(sweepIndex);
    sweepIndex = nullptr;
}

void Scene::DropTextureNameIndex()
{
    if (textureNameIndex != nullptr)
        releaseTextureNameIndex.load(std::memory_order_relaxed)(textureNameIndex);
    textureNameIndex = nullptr;
}

SceneObject* Scene::pGetObject(const char* name)
{
    const int32_t index = FindObject(name);
    if (index == -1) {
        ShowMessageBox(kTextObjectNotFound, kCaptionSad, MessageIcon::None);
        return nullptr;
    }
    return &objects[index];
}
