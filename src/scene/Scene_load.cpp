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
#include "scene/AttributeFileIndex.h"
#include "scene/GeometryFile.h"
#include "scene/LoaderTexts.h"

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

// Reads a validated geometry file front to back.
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
    std::string Name()
    {
        std::string name = GeometryObjectName(at);
        at += kGeometryNameBytes;
        return name;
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

// The bytes of a whole file. Left uninitialised until read: a scene of
// millions of triangles would otherwise be written twice.
struct FileBytes {
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;

    void Reserve(std::size_t wanted)
    {
        if (wanted <= capacity)
            return;
        std::unique_ptr<unsigned char[]> grown(new unsigned char[wanted]);
        if (size > 0)
            std::memcpy(grown.get(), data.get(), size);
        data = std::move(grown);
        capacity = wanted;
    }
};

void ReadWholeFile(std::FILE* file, FileBytes& bytes)
{
    // Sized once from the file's length, so a big scene is not copied over
    // and over as the buffer grows; whatever the length said, the end of
    // the stream decides.
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
        std::rewind(file);
    }
    if (length > 0) {
        bytes.Reserve(static_cast<std::size_t>(length));
        bytes.size = ReadStream(file, bytes.data.get(), bytes.capacity);
    }
    unsigned char chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (bytes.size + got > bytes.capacity)
            bytes.Reserve(std::max(bytes.size + got, 2 * bytes.capacity));
        std::memcpy(bytes.data.get() + bytes.size, chunk, got);
        bytes.size += got;
    }
}

void Report(Logger* logger, const std::string& text)
{
    Logger::Log(logger, text.c_str());
    ShowMessageBox(text.c_str(), kCaptionSad, MessageIcon::Stop);
}

std::string DamageText(const char* fileName, const GeometryFileFault& fault)
{
    std::string text = std::string(kTextDamagedSceneFile) + fileName;
    if (fault.objectNumber > 0)
        text += std::string(kTextDamagedObject) + std::to_string(fault.objectNumber) + " (" + fault.objectName + ")";
    return text + ": " + fault.problem;
}

void StoreName(SceneObject& object, const std::string& name)
{
    const std::size_t length = std::min<std::size_t>(name.size(), SceneObject::kNameCapacity - 1);
    name.copy(object.name, length);
    object.name[length] = '\0';
}

// Fills one object from its record and adds its vertex and triangle counts,
// as the file gives them (before any renumbering), to the totals.
void ReadObject(GeometryCursor& in, SceneObject& o, UniqueNames& names, int64_t& vertexTotal,
                int64_t& triangleTotal)
{
    const std::string unique = names.Make(in.Name());
    names.Rename(o.name, unique);
    StoreName(o, unique);

    const int32_t vertexCount = in.Int();
    // Every vertex and colour is read from the file below.
    o.ResizeVerticesUnfilled(vertexCount);
    vertexTotal += vertexCount;
    const int32_t triangleCount = in.Int();
    o.ResizeTriangles(triangleCount);
    triangleTotal += triangleCount;

    o.centreVertexIndex = in.Int();
    o.scratchVertexIndex = in.Int();
    o.xMarkerVertexIndex = in.Int();
    o.yMarkerVertexIndex = in.Int();
    o.zMarkerVertexIndex = in.Int();

    const int32_t texCoordCount = in.Int();
    if (texCoordCount != 0)
        o.ResizeTexCoords(texCoordCount);
    const int32_t texTriangleCount = in.Int();
    if (texTriangleCount != 0)
        o.ResizeTexTriangles(texTriangleCount);
    const int32_t trackCount = in.Int();
    // New tracks start empty: each gets its step count from the file below, and
    // 100 fresh steps apiece would let 4 bytes of file cost 4 KB of memory.
    if (trackCount != 0)
        o.ResizeTracks(trackCount, 0);

    in.Triples(o.vertices, vertexCount);
    in.Triples(o.indices, triangleCount);
    in.Triples(o.texCoords, texCoordCount);
    in.Triples(o.texIndices, texTriangleCount);
    in.Triples(o.colours, vertexCount);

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

    // The whole file is checked before anything is appended, so a damaged one
    // leaves the scene as it was; its length bounds every count in it.
    FileBytes bytes;
    ReadWholeFile(file, bytes);
    std::fclose(file);
    GeometryFileFault fault;
    if (!CheckGeometryFile(bytes.data.get(), bytes.size, fault)) {
        Report(logger, DamageText(fileName, fault));
        return false;
    }

    GeometryCursor in(bytes.data.get());
    const int32_t objectsInFile = in.Int();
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
        ReadObject(in, objects[i], names, vertexTotal, triangleTotal);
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
