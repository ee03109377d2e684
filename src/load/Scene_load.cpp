#include "scene/Scene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Logger.h"
#include "base/Texts.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ParallelFor.h"
#include "load/AttributeFileIndex.h"
#include "load/GeometryFile.h"
#include "load/LoaderTexts.h"

namespace {

// Object names with how many objects carry each, and per raw name the first
// counter still worth trying. Names are only ever added while a file loads,
// except "NoName", which the object being named still carries, so a counter
// that was taken once stays taken and the search for a raw name never has to
// start again from 0: naming n objects costs O(n) look-ups, not O(n^2)
// comparisons.
class UniqueNames {
public:
    explicit UniqueNames(const Scene& scene)
    {
        for (int32_t i = 0; i < scene.objectCount; ++i)
            ++namesInUse[scene.objects[i].name];
    }

    // The raw name, or the raw name followed by the smallest counter from 1
    // whose result no object carries.
    std::string Make(const std::string& raw)
    {
        int& counter = nextCounter[raw];
        for (;; ++counter) {
            std::string candidate = counter == 0 ? raw : raw + std::to_string(counter);
            if (!InUse(candidate))
                return candidate;
        }
    }

    void Rename(const std::string& from, const std::string& to)
    {
        --namesInUse[from];
        ++namesInUse[to];
    }

private:
    bool InUse(const std::string& name) const
    {
        const auto it = namesInUse.find(name);
        return it != namesInUse.end() && it->second > 0;
    }

    std::unordered_map<std::string, int> namesInUse;
    std::unordered_map<std::string, int> nextCounter;
};

// Reads the fields of a walked geometry file from a place the walk found.
class GeometryCursor {
public:
    explicit GeometryCursor(const unsigned char* bytes) : at(bytes) {}

    int32_t Int()
    {
        const int32_t value = GeometryInt(at);
        at += 4;
        return value;
    }
    float Float()
    {
        const float value = GeometryFloat(at);
        at += 4;
        return value;
    }
    Vector3 Triple()
    {
        const float x = Float();
        const float y = Float();
        const float z = Float();
        return Vector3(x, y, z);
    }
    // count triples of 32-bit fields into a packed array of three 4-byte
    // members (Vector3, or three int32 of a triangle): on a little-endian
    // machine the file's bytes are the values' bytes.
    template <typename T>
    void Triples(T* into, int32_t count)
    {
        static_assert(sizeof(T) == 12 || sizeof(T) == 4, "three 4-byte fields a triple");
        if (count <= 0)
            return;
        const std::size_t bytes = kGeometryTripleBytes * static_cast<std::size_t>(count);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // On every core: the arrays are fresh, and first writes to fresh
        // memory cost more than the copying.
        unsigned char* const target = reinterpret_cast<unsigned char*>(into);
        const unsigned char* const source = at;
        ParallelFor(static_cast<int64_t>(bytes), 1 << 20, [=](int64_t begin, int64_t end) {
            std::memcpy(target + begin, source + begin, static_cast<std::size_t>(end - begin));
        });
        at += bytes;
#else
        ReadEachTriple(into, count);
#endif
    }

private:
    void ReadEachTriple(Vector3* into, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            into[i] = Triple();
    }
    void ReadEachTriple(int32_t* into, int32_t count)
    {
        for (int32_t i = 0; i < 3 * count; ++i)
            into[i] = Int();
    }

    const unsigned char* at;
};

void Report(Logger* logger, const std::string& text)
{
    Logger::Log(logger, text.c_str());
    ShowMessageBox(text.c_str(), kCaptionSad, MessageIcon::Stop);
}

void StoreName(SceneObject& object, const std::string& name)
{
    const std::size_t length = std::min<std::size_t>(name.size(), SceneObject::kNameCapacity - 1);
    name.copy(object.name, length);
    object.name[length] = '\0';
}

// Fills one object from its record, where the walk found its parts, and adds
// its vertex and triangle counts, as the file gives them (before any
// renumbering), to the totals.
void ReadObject(const unsigned char* bytes, const GeometryObjectLayout& record, SceneObject& o, UniqueNames& names,
                int64_t& vertexTotal, int64_t& triangleTotal)
{
    const std::string unique = names.Make(record.name);
    names.Rename(o.name, unique);
    StoreName(o, unique);

    const int32_t vertexCount = record.vertexCount;
    // Every vertex and colour is read from the file below.
    o.ResizeVerticesUnfilled(vertexCount);
    vertexTotal += vertexCount;
    const int32_t triangleCount = record.triangleCount;
    o.ResizeTriangles(triangleCount);
    triangleTotal += triangleCount;

    o.centreVertexIndex = record.designated[0];
    o.scratchVertexIndex = record.designated[1];
    o.xMarkerVertexIndex = record.designated[2];
    o.yMarkerVertexIndex = record.designated[3];
    o.zMarkerVertexIndex = record.designated[4];

    const int32_t texCoordCount = record.texCoordCount;
    if (texCoordCount != 0)
        o.ResizeTexCoords(texCoordCount);
    const int32_t texTriangleCount = record.texTriangleCount;
    if (texTriangleCount != 0)
        o.ResizeTexTriangles(texTriangleCount);
    const int32_t trackCount = record.trackCount;
    // New tracks start empty: each gets its step count from the file below, and
    // 100 fresh steps apiece would let 4 bytes of file cost 4 KB of memory.
    if (trackCount != 0)
        o.ResizeTracks(trackCount, 0);

    GeometryCursor(bytes + record.verticesAt).Triples(o.vertices, vertexCount);
    GeometryCursor(bytes + record.trianglesAt).Triples(o.indices, triangleCount);
    GeometryCursor(bytes + record.texCoordsAt).Triples(o.texCoords, texCoordCount);
    GeometryCursor(bytes + record.texTrianglesAt).Triples(o.texIndices, texTriangleCount);
    GeometryCursor(bytes + record.coloursAt).Triples(o.colours, vertexCount);

    GeometryCursor in(bytes + record.tracksAt);
    for (int32_t j = 0; j < trackCount; ++j) {
        MotionTrack& track = o.tracks[j];
        const int32_t stepCount = in.Int();
        track.ResizeSteps(stepCount);
        for (int32_t s = 0; s < stepCount; ++s) {
            track.translations[s] = in.Triple();
            track.axes[s] = in.Triple();
            track.angles[s] = in.Float();
            track.fourthVectors[s] = in.Triple();
        }
    }

    o.ComputeNormals();
    // The file was checked, so the renumbering cannot refuse it.
    if (texTriangleCount != 0)
        o.ReindexByTexture();
    o.ComputeBoundRadius();
}

}  // namespace

std::string Scene::MakeUniqueName(const char* rawName) const
{
    UniqueNames names(*this);
    return names.Make(rawName);
}

bool Scene::LoadScene(const char* fileName)
{
    std::FILE* file = OpenFile(fileName, "rb");
    if (!file) {
        // The box keeps the program's words; the log adds why a file that
        // is there would not open.
        const std::string missing = std::string(kTextFileMissing) + fileName;
        Logger::Log(logger, (missing + OpenFailureNote()).c_str());
        ShowMessageBox(missing.c_str(), kCaptionSad, MessageIcon::Stop);
        return false;
    }
    std::string attributeFileName;
    const bool hasAttributeFile = DeriveAttributeFileName(fileName, attributeFileName);
    Logger::Log(logger, (std::string(kTextLoadingScene) + fileName).c_str());
    if (!hasAttributeFile)
        Logger::Log(logger, (std::string(kTextNoAttributeFileName) + fileName).c_str());

    // The whole file is walked before anything is appended, so a damaged one
    // leaves the scene as it was; only what its headers describe is read,
    // each count measured against the file's length first.
    GeometryFileBytes bytes;
    GeometryFileLayout layout;
    GeometryFileFault fault;
    const bool sound = ReadGeometryFile(file, bytes, layout, fault);
    std::fclose(file);
    if (!sound) {
        Report(logger, GeometryDamageText(fileName, fault));
        return false;
    }

    const int32_t objectsInFile = layout.objectCount;
    const int32_t first = objectCount;
    AddObjects(objectsInFile);
    UniqueNames names(*this);
    int64_t vertexTotal = 0;
    int64_t triangleTotal = 0;
    // Read once for all the blocks of this file; a file that will not open
    // leaves the readers without it, and they report it for every block.
    AttributeFileIndex attributeFile;
    const AttributeFileIndex* attributes =
        hasAttributeFile && attributeFile.Load(attributeFileName.c_str()) ? &attributeFile : nullptr;
    // Nothing but this file's texture entries writes texture records until
    // the load ends, so after the first entry's search each one searches
    // only what the entries before it added.
    bool onlyOwnTexturesSinceFullSearch = false;
    for (int32_t i = first; i < first + objectsInFile; ++i) {
        ReadObject(bytes.data.get(), layout.objects[i - first], objects[i], names, vertexTotal, triangleTotal);
        if (hasAttributeFile)
            LoadObjectAttributesAt(attributeFileName.c_str(), i, attributes, onlyOwnTexturesSinceFullSearch);
    }
    if (hasAttributeFile)
        LoadGlobalAttributesFrom(attributeFileName.c_str(), attributes, onlyOwnTexturesSinceFullSearch);

    // Obstacles get their collision grids while the scene loads; movers are
    // met as cylinders, and objects the others pass through are never swept
    // against, so neither needs one.
    const Vector3 colliderRadii = CollisionPacket().radii;
    for (int32_t i = first; i < first + objectsInFile; ++i) {
        const SceneObject& o = objects[i];
        if (o.collisionPacket == nullptr &&
            o.attributeSlots[SceneObject::kColliderFlagSlot] != SceneObject::kNotCollider)
            objects[i].BuildCollisionGrid(colliderRadii);
    }

    const std::string summary = std::string(kTextSceneLoaded) + std::to_string(objectsInFile) + kTextObjectsSuffix +
                                std::to_string(triangleTotal) + kTextPolygonsSuffix + std::to_string(vertexTotal) +
                                kTextVerticesSuffix;
    Logger::Log(logger, summary.c_str());
    return true;
}
