#include "scene/Scene.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/AttributeKeywords.h"
#include "base/AttributeText.h"
#include "base/Logger.h"
#include "base/Texts.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "load/AttributeFileIndex.h"
#include "load/LoaderTexts.h"

namespace {

// The keywords' texts are the table's, which the checker and the tools share.
constexpr const char* kKeyTexture = kKeywordTexture.text;
constexpr const char* kKeyLight = kKeywordLight.text;
constexpr const char* kKeyGroupMember = kKeywordGroupMember.text;
constexpr const char* kKeyGroupParent = kKeywordGroupParent.text;
constexpr const char* kKeyPlayerSpawnPoint = kKeywordPlayerSpawnPoint.text;
constexpr const char* kKeyPhysics = kKeywordPhysics.text;
constexpr const char* kKeyCameraObject = kKeywordCameraObject.text;
constexpr const char* kKeyPlayerObject = kKeywordPlayerObject.text;
constexpr const char* kKeyCollider = kKeywordCollider.text;
constexpr const char* kKeyNoCollider = kKeywordNoCollider.text;
constexpr const char* kKeyInvisible = kKeywordInvisible.text;

// Group numbers index a table that grows to hold them, 50 slots a group; a
// number past this would only allocate, never be a scene anyone built.
constexpr int32_t kLargestGroupNumber = 65535;

void Log(Logger* logger, const char* text, const char* value)
{
    Logger::Log(logger, (std::string(text) + value).c_str());
}

// Reads the named block of the attribute file, from attributes when it holds
// that file and otherwise from a fresh stream on it; null (with the log entry
// for what was missing) when there is no file or no such block.
char* ReadNamedBlock(Logger* logger, const AttributeFileIndex* attributes, const char* fileName, const char* blockName,
                     const char* missingText, const char* missingValue)
{
    // The scene loader reads the file once and finds the blocks in memory,
    // exactly where this search finds them.
    if (attributes != nullptr && attributes->Serves(fileName)) {
        char* block = attributes->ReadNamedBlock(blockName);
        if (!block)
            Log(logger, missingText, missingValue);
        return block;
    }
    std::FILE* file = OpenFile(fileName, "r");
    if (!file) {
        Log(logger, kTextNoAttributeFile, (fileName + OpenFailureNote()).c_str());
        return nullptr;
    }
    if (!FindNamedBlock(file, blockName)) {
        std::fclose(file);
        Log(logger, missingText, missingValue);
        return nullptr;
    }
    char* block = ReadBraceBlock(file);
    std::fclose(file);
    return block;
}

// One "*TEXTURE " entry: a new record, sharing the GL texture of an earlier
// record whose name the requested one contains, or loaded from the file.
// A file that gives no image is logged with the reader's refusal and the
// reason it would not open, if that was it; a name that is neither an SGI
// nor a TGA file loads nothing and is logged so. Returns the new record's
// index. The first entry a reader meets searches every record; later ones
// know that only the entries read since wrote records
// (onlyOwnTexturesSinceFullSearch is then set).
int32_t AddTextureEntry(Scene& scene, const char* name, const char* loadedText, bool& onlyOwnTexturesSinceFullSearch)
{
    const int32_t found =
        onlyOwnTexturesSinceFullSearch ? scene.FindTextureTakingInOnlyAdded(name) : scene.FindTexture(name);
    onlyOwnTexturesSinceFullSearch = true;
    scene.AddTextures(1);
    // take the record after AddTextures: it moved the array
    const int32_t added = scene.textureCount - 1;
    Texture& texture = scene.textures[added];
    if (found != -1) {
        scene.textures[found].CopyTo(texture);
        Log(scene.logger, kTextTextureRecycled, name);
        return added;
    }
    const bool sgi = std::strstr(name, ".rgb") != nullptr;
    const bool tga = !sgi && std::strstr(name, ".tga") != nullptr;
    // A name no reader takes loads nothing; a reader replaces the refusal
    // with its own, or with null when it read the image.
    const char* refusal = kTextTextureCannotLoad;
    std::string note;
    if (sgi || tga) {
        const bool read = sgi ? texture.LoadRgb(name, &refusal) : texture.LoadTga(name, &refusal);
        if (!read)
            note = OpenFailureNote();  // empty unless the file would not open
    }
    if (refusal)
        Log(scene.logger, refusal, (std::string(": ") + name + note).c_str());
    else
        Log(scene.logger, loadedText, name);
    return added;
}

void ReadTextureName(char* cursor, char (&name)[Texture::kNameCapacity])
{
    // A longer name is cut to what the record can hold.
    ReadName(cursor, name, sizeof name);
}

void AddLightEntry(Scene& scene, char*& cursor)
{
    scene.AddLights(1);
    Light& light = scene.lights[scene.lightCount - 1];
    light.SwitchOn();
    float v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = ReadFloat(cursor);
    light.SetAmbient(v[0], v[1], v[2], v[3]);
    for (int i = 0; i < 4; ++i)
        v[i] = ReadFloat(cursor);
    light.SetDiffuse(v[0], v[1], v[2], v[3]);
    for (int i = 0; i < 4; ++i)
        v[i] = ReadFloat(cursor);
    light.SetSpecular(v[0], v[1], v[2], v[3]);
    for (int i = 0; i < 4; ++i)
        v[i] = ReadFloat(cursor);
    light.SetPosition(v[0], v[1], v[2], v[3]);
    for (int i = 0; i < 3; ++i)
        v[i] = ReadFloat(cursor);
    light.SetSpotDirection(v[0], v[1], v[2]);
    light.SetSpotExponent(ReadFloat(cursor));
    light.SetSpotCutoff(ReadFloat(cursor));
    light.SetConstantAttenuation(ReadFloat(cursor));
    light.SetLinearAttenuation(ReadFloat(cursor));
    light.SetQuadraticAttenuation(ReadFloat(cursor));
}

bool IsPlayer(const Scene& scene, int32_t p) { return p >= 0 && p < scene.playerCount; }

// Grows the group table to hold group g; false for a number no table holds.
bool MakeGroup(Scene& scene, int32_t g)
{
    if (g < 0 || g > kLargestGroupNumber)
        return false;
    if (scene.groupCount < g + 1)
        scene.AddGroups(g + 1 - scene.groupCount);
    return true;
}

void ApplySpawnPoint(Scene& scene, int32_t o, int32_t p)
{
    if (!IsPlayer(scene, p))
        return;
    const int32_t q = scene.players[p].playerObjectIndex;
    if (q == -1) {
        ShowMessageBox(kTextSpawnWithoutPlayerObject, kCaptionSad, MessageIcon::Stop);
        return;
    }
    if (q < 0 || q >= scene.objectCount || scene.objects[o].VertexCount() < 1)
        return;
    SceneObject& player = scene.objects[q];
    // The move waits in the transform; the first physics step bakes it
    // without gravity or collision because of the spawn state.
    player.attributeSlots[SceneObject::kSpawnStateSlot] = SceneObject::kSpawnedThisFrame;
    const Vector3 d = scene.objects[o].vertices[0] - player.VertexAt(player.centreVertexIndex);
    player.transform.Translate(d.x, d.y, d.z);
}

void ApplyObjectBlock(Scene& scene, int32_t o, char* block, bool& onlyOwnTexturesSinceFullSearch)
{
    // Each keyword's entries in turn, the block read once for each keyword.
    char* at;
    char* from = block;
    while ((at = FindNextKeyword(block, from, kKeyGroupMember))) {
        const int32_t g = ReadInt(at);
        if (MakeGroup(scene, g))
            scene.groups[g].AddMember(o);  // a full group drops it
    }
    from = block;
    while ((at = FindNextKeyword(block, from, kKeyGroupParent))) {
        const int32_t g = ReadInt(at);
        if (MakeGroup(scene, g))
            scene.objects[o].groupIndex = g;
    }
    from = block;
    while ((at = FindNextKeyword(block, from, kKeyPlayerSpawnPoint)))
        ApplySpawnPoint(scene, o, ReadInt(at));
    from = block;
    while ((at = FindNextKeyword(block, from, kKeyTexture))) {
        char name[Texture::kNameCapacity];
        ReadTextureName(at, name);
        scene.objects[o].textureIndex =
            AddTextureEntry(scene, name, kTextTextureLoaded, onlyOwnTexturesSinceFullSearch);
    }
    from = block;
    while ((at = FindNextKeyword(block, from, kKeyPhysics))) {
        SceneObject& object = scene.objects[o];
        object.AddPhysicsBody();
        object.physicsBody->gravity = ReadFloat(at);
        object.physicsBody->bounce = ReadFloat(at);
        object.physicsBody->friction = ReadFloat(at);
    }
    from = block;
    while ((at = FindNextKeyword(block, from, kKeyCameraObject))) {
        const int32_t p = ReadInt(at);
        const int32_t eye = ReadInt(at);
        const int32_t target = ReadInt(at);
        // The renderer reads both vertices every frame; ones the object lacks
        // would be read outside its mesh.
        const int32_t vertexCount = scene.objects[o].VertexCount();
        const bool verticesExist = eye >= 0 && eye < vertexCount && target >= 0 && target < vertexCount;
        if (IsPlayer(scene, p) && verticesExist) {
            Player& player = scene.players[p];
            player.cameraObjectIndex = o;
            player.eyeVertexIndex = eye;
            player.targetVertexIndex = target;
        }
    }
    from = block;
    while ((at = FindNextKeyword(block, from, kKeyPlayerObject))) {
        const int32_t p = ReadInt(at);
        if (IsPlayer(scene, p))
            scene.players[p].playerObjectIndex = o;
    }
    from = block;
    while ((at = FindNextKeyword(block, from, kKeyCollider)))
        scene.objects[o].AddCollisionPacket();
    from = block;
    while ((at = FindNextKeyword(block, from, kKeyNoCollider)))
        scene.objects[o].attributeSlots[SceneObject::kColliderFlagSlot] = SceneObject::kNotCollider;
    from = block;
    while ((at = FindNextKeyword(block, from, kKeyInvisible)))
        scene.objects[o].attributeSlots[SceneObject::kInvisibleFlagSlot] = SceneObject::kInvisible;
}

}  // namespace

bool Scene::LoadObjectAttributesAt(const char* fileName, int32_t objectIndex, const AttributeFileIndex* attributes,
                                   bool& onlyOwnTexturesSinceFullSearch)
{
    if (objectIndex < 0 || objectIndex >= objectCount)
        return false;
    const std::string objectName = objects[objectIndex].name;
    char* block =
        ReadNamedBlock(logger, attributes, fileName, objectName.c_str(), kTextNoObjectAttributes, objectName.c_str());
    if (!block)
        return false;
    ApplyObjectBlock(*this, objectIndex, block, onlyOwnTexturesSinceFullSearch);
    delete[] block;
    return true;
}

bool Scene::LoadObjectAttributes(const char* fileName, const char* objectName)
{
    // Names are unique, so this is the object stored under the name.
    bool onlyOwnTexturesSinceFullSearch = false;
    return LoadObjectAttributesAt(fileName, FindObject(objectName), nullptr, onlyOwnTexturesSinceFullSearch);
}

bool Scene::LoadGlobalAttributes(const char* fileName)
{
    bool onlyOwnTexturesSinceFullSearch = false;
    return LoadGlobalAttributesFrom(fileName, nullptr, onlyOwnTexturesSinceFullSearch);
}

bool Scene::LoadGlobalAttributesFrom(const char* fileName, const AttributeFileIndex* attributes,
                                     bool& onlyOwnTexturesSinceFullSearch)
{
    char* block = ReadNamedBlock(logger, attributes, fileName, kGlobalBlockName, kTextNoGlobalAttributes, fileName);
    if (!block)
        return false;
    char* at;
    char* from = block;
    while ((at = FindNextKeyword(block, from, kKeyTexture))) {
        char name[Texture::kNameCapacity];
        ReadTextureName(at, name);
        AddTextureEntry(*this, name, kTextGlobalTextureLoaded, onlyOwnTexturesSinceFullSearch);
    }
    from = block;
    while ((at = FindNextKeyword(block, from, kKeyLight)))
        AddLightEntry(*this, at);
    delete[] block;
    return true;
}
