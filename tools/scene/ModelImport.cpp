#include "ModelImport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <csignal>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "AllocationLimit.h"
#include "ImageFiles.h"
#include "KeywordEntry.h"
#include "LevelWriter.h"
#include "OutputFolder.h"
#include "SceneWriter.h"
#include "ShaderScripts.h"
#include "TextureProjection.h"
#include "TextureSearch.h"
#include "WrittenStamp.h"
#include "base/AttributeKeywords.h"
#include "load/GeometryFile.h"

namespace {

// Counts in the geometry file are int32 and arrays of triples; the writer
// adds five designated vertices and a spare coordinate.
constexpr unsigned kLargestMeshVertices = INT32_MAX / 3 - 8;
// Node trees deeper than this are taken for loops.
constexpr int kDeepestNode = 1024;
// Reading is allowed this much memory at least, and this many times the
// file's size (text formats take many times their size once read).
constexpr std::size_t kLeastMemoryLimit = std::size_t(1) << 30;
constexpr unsigned long long kMemoryPerFileByte = 48;
// Parts of texture names: the attribute reader's names hold at most 199
// characters, and the folder's name comes before them.
constexpr std::size_t kLongestNamePart = 40;

constexpr double kPi = 3.14159265358979323846;
// A colour channel below this is taken for black.
constexpr float kBlack = 1.0f / 64.0f;

std::string Lower(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\"");
    if (first == std::string::npos)
        return "";
    const std::size_t last = text.find_last_not_of(" \t\r\"");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir))
        names.push_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFileText(const std::string& fileName)
{
    std::string text;
    if (FILE* in = std::fopen(fileName.c_str(), "rb")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            text.append(buffer, n);
        std::fclose(in);
    }
    return text;
}

// One picture reached by two paths (beside the model and from the content's
// root) is one texture.
std::string RealPath(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return path;
    const std::string out = real;
    std::free(real);
    return out;
}

// The last path part without its last extension. Both kinds of slash count, as models may name
// textures with either. tex\wood.old.png gives wood.old, and a name that is all extension, such as
// .png, is kept.
std::string BaseNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// A 3 x 3 linear map and a move, in double.
struct Placement {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t[3] = {0, 0, 0};

    // Multiplies from the left, so r acts after everything the map already does. The product is
    // built aside because m is read until the last entry. The move t is not turned, so it has to
    // be set after the last call.
    void Then(const double r[3][3])
    {
        double out[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                out[i][j] = r[i][0] * m[0][j] + r[i][1] * m[1][j] + r[i][2] * m[2][j];
        }
        std::memcpy(m, out, sizeof m);
    }
    // Negative when the map mirrors, as with a negative scale; Mesh uses the sign to correct the
    // winding.
    double Determinant() const
    {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    }
};

// Cosine and sine of a whole number of right angles are exact, so a quarter
// turn moves no vertex by a rounding.
void CosSin(double degrees, double& c, double& s)
{
    const double quarters = degrees / 90.0;
    if (quarters == std::floor(quarters)) {
        // Brings the count into 0 to 3 for negative angles too: -90 degrees is -1 quarter, which
        // becomes 3 and gives cosine 0 and sine -1.
        const long long q = ((static_cast<long long>(quarters) % 4) + 4) % 4;
        const double cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        c = cs[q][0];
        s = cs[q][1];
        return;
    }
    c = std::cos(degrees * kPi / 180.0);
    s = std::sin(degrees * kPi / 180.0);
}

// Scale and up axis come first, then the turns about x, y and z in that order, then the move. The
// turns therefore go about the output's z-up axes, and the move is in output units, untouched by
// the scale. With y up and a scale of 2, (1, 2, 3) lands on (2, -6, 4) before any turn or move.
Placement PlacementOf(const ImportOptions& options)
{
    Placement p;
    const double s = options.scale;
    if (options.upAxis == 'z') {
        const double up[3][3] = {{s, 0, 0}, {0, s, 0}, {0, 0, s}};
        p.Then(up);
    } else {
        // y up to z up: (x, y, z) -> (x, -z, y).
        const double up[3][3] = {{s, 0, 0}, {0, 0, -s}, {0, s, 0}};
        p.Then(up);
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (options.rotateDegrees[axis] == 0.0f)
            continue;
        double c, sn;
        CosSin(options.rotateDegrees[axis], c, sn);
        double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // The two axes the turn mixes, in cyclic order, so a positive angle turns
        // counter-clockwise seen from the axis's tip: 90 degrees about z takes x to y.
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        r[a][a] = c;
        r[a][b] = -sn;
        r[b][a] = sn;
        r[b][b] = c;
        p.Then(r);
    }
    p.t[0] = options.translate.x;
    p.t[1] = options.translate.y;
    p.t[2] = options.translate.z;
    return p;
}

bool Finite(const aiVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Clamping would let a NaN through, so non-finite channels are replaced first, by full brightness.
float Channel(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f; }

struct PendingTexture {
    std::string fileName;  // in the output folder
    Picture picture;
};

class Importer {
public:
    Importer(const ImportOptions& options, const aiScene* scene, const OutputFolder& folder)
        : options(options),
          scene(scene),
          placement(PlacementOf(options)),
          prefix(LowerAlphanumeric(BaseNameOf(options.geometryFileName), kLongestNamePart))
    {
        for (const std::string& name : folder.textureFiles) {
            // Files an earlier import of this same output wrote are its own to replace.
            if (name.rfind(prefix + ".", 0) != 0)
                takenTextureNames.push_back(name);
        }
    }

    bool Run();
    bool LoadGivenTexture();

    SceneDescription description;
    std::vector<PendingTexture> pending;
    std::vector<std::string> missing;
    bool refused = false;  // a message has been printed

private:
    Vector3 World(const aiVector3D& p) const
    {
        double out[3];
        for (int i = 0; i < 3; ++i)
            // Adding zero turns the -0 of a negated 0 into 0.
            out[i] = placement.m[i][0] * p.x + placement.m[i][1] * p.y + placement.m[i][2] * p.z + placement.t[i] + 0.0;
        return Vector3(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]));
    }
    Vector3 WorldDirection(const aiMatrix4x4& transform, const aiVector3D& d) const
    {
        aiMatrix3x3 linear(transform);
        const aiVector3D local = linear * d;
        double out[3];
        for (int i = 0; i < 3; ++i)
            out[i] = placement.m[i][0] * local.x + placement.m[i][1] * local.y + placement.m[i][2] * local.z;
        return Vector3(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]));
    }
    bool Node(const aiNode* node, const aiMatrix4x4& parent, int depth);
    bool Mesh(unsigned meshIndex, const aiMatrix4x4& transform, const std::string& nodeName);
    std::string Texture(const aiMaterial* material, const std::string& meshName, aiTextureType& type);
    bool Search(const std::string& written, std::string& file);
    bool ScriptPicture(const std::string& written, std::string& picture)
    {
        if (!scriptsRead)
            scripts.Read(FolderOf(options.modelFileName));
        scriptsRead = true;
        return scripts.Picture(written, picture);
    }
    void ReadSkinFiles();
    std::string SkinPicture(const aiMaterial* material, const std::string& meshName) const;
    bool Refuse(const std::string& why)
    {
        std::fprintf(stderr, "%s: %s\n", options.modelFileName.c_str(), why.c_str());
        refused = true;
        return false;
    }
    std::string Keep(const std::string& source, const std::string& base, Picture picture);

    const ImportOptions& options;
    const aiScene* scene;
    const Placement placement;
    const std::string prefix;
    std::vector<std::string> takenTextureNames;
    std::map<std::string, std::string> textureNames;  // where a picture came from -> written file name
    std::string givenTexture;                         // written file name of --texture
    std::set<const aiNode*> visited;
    std::set<std::string> reportedMissing;
    std::map<std::string, std::string> searched;  // a name as written -> the file found, or "" for none
    ShaderScripts scripts;
    bool scriptsRead = false;
    // What the skin files beside the model give each surface: its name in
    // lower case and the picture's path.
    std::vector<std::pair<std::string, std::string>> skinPictures;

public:
    // What was met on the way, for the reason when nothing is left.
    long long meshesSeen = 0, pointAndLineFaces = 0, brokenFaces = 0, badUvs = 0;
    long long verticesSeen = 0, verticesAtOrigin = 0;
    // The pictures read from files, by file name in lower case.
    std::set<std::string> usedPictureNames;
};

// Fixes the output name at once, because the texture entry of the object needs it, while the
// picture itself waits in pending. The name is marked as taken before the next choice, so that
// wood.png from two folders can become two files.
std::string Importer::Keep(const std::string& source, const std::string& base, Picture picture)
{
    const std::string name = ChooseTextureName(prefix, LowerAlphanumeric(base, kLongestNamePart), takenTextureNames);
    takenTextureNames.push_back(name);
    textureNames[source] = name;
    pending.push_back({name, std::move(picture)});
    return name;
}

bool Importer::Search(const std::string& written, std::string& file)
{
    // Many meshes name one picture; a picture found nowhere is looked for once.
    const auto known = searched.find(written);
    if (known != searched.end()) {
        file = known->second;
        return !file.empty();
    }
    if (!FindTextureFile(written, FolderOf(options.modelFileName), file))
        file.clear();
    searched[written] = file;
    return !file.empty();
}

// Skin files (lines "surface,picture") beside the model whose names start
// with the model's: MODEL_default.skin, MODEL.skin, then the others in name
// order; a surface takes the first picture one of them gives it. A model
// whose name has a part number after an underscore (lower_1.md3) also takes
// the skins of its name without it.
void Importer::ReadSkinFiles()
{
    const std::string base = Lower(BaseNameOf(options.modelFileName));
    std::vector<std::string> stems = {base};
    const std::size_t underscore = base.find_last_of('_');
    if (underscore != std::string::npos && underscore > 0)
        stems.push_back(base.substr(0, underscore));
    std::vector<std::pair<int, std::string>> files;
    const std::string folder = FolderOf(options.modelFileName);
    for (const std::string& name : ListFolder(folder)) {
        const std::string lower = Lower(name);
        if (lower.size() < 5 || lower.compare(lower.size() - 5, 5, ".skin") != 0)
            continue;
        const std::string stem = lower.substr(0, lower.size() - 5);
        for (std::size_t i = 0; i < stems.size(); ++i) {
            int rank = -1;
            if (stem == stems[i] + "_default")
                rank = 0;
            else if (stem == stems[i])
                rank = 1;
            else if (stem.rfind(stems[i] + "_", 0) == 0)
                rank = 2;
            if (rank >= 0) {
                files.push_back({static_cast<int>(i) * 3 + rank, name});
                break;
            }
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string text = ReadFileText(folder + file.second);
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            const std::size_t comma = line.find(',');
            if (comma == std::string::npos)
                continue;
            const std::string surface = Lower(Trimmed(line.substr(0, comma)));
            const std::string picture = Trimmed(line.substr(comma + 1));
            // Tags are attachment points, not surfaces.
            if (surface.empty() || picture.empty() || surface.rfind("tag_", 0) == 0)
                continue;
            skinPictures.push_back({surface, picture});
        }
    }
}

std::string Importer::SkinPicture(const aiMaterial* material, const std::string& meshName) const
{
    if (skinPictures.empty())
        return "";
    // The surface is named by its mesh, or by its material: the MD3 reader
    // names a surface's material MD3_[SKIN][SURFACE].
    std::vector<std::string> names = {Lower(meshName)};
    aiString materialName;
    if (material->Get(AI_MATKEY_NAME, materialName) == AI_SUCCESS && materialName.length > 0) {
        const std::string text = materialName.C_Str();
        names.push_back(Lower(text));
        const std::size_t open = text.find_last_of('[');
        if (!text.empty() && text.back() == ']' && open != std::string::npos)
            names.push_back(Lower(text.substr(open + 1, text.size() - open - 2)));
    }
    for (const auto& entry : skinPictures) {
        if (std::find(names.begin(), names.end(), entry.first) != names.end())
            return entry.second;
    }
    return "";
}

// Comes before the first mesh, since Texture and Mesh fall back on givenTexture. A picture the
// user asked for must load or the import is refused; a picture named by the model is merely
// skipped.
bool Importer::LoadGivenTexture()
{
    if (options.textureFileName.empty())
        return true;
    Picture picture;
    std::string error;
    if (!LoadPictureFile(options.textureFileName, picture, error))
        return Refuse("the texture " + options.textureFileName + " cannot be used: " + error);
    givenTexture = Keep("given:" + options.textureFileName, BaseNameOf(options.textureFileName), std::move(picture));
    return true;
}

bool Importer::Run()
{
    if (scene == nullptr || scene->mRootNode == nullptr)
        return Refuse("the model library gave no scene for it");
    if (!LoadGivenTexture())
        return false;
    ReadSkinFiles();
    if (!Node(scene->mRootNode, aiMatrix4x4(), 0))
        return false;
    if (meshesSeen > 0 || scene->mNumMeshes == 0 || scene->mMeshes == nullptr)
        return true;
    // Meshes no node places are taken where they stand.
    std::fprintf(stderr, "%s: no node of the file places its %u meshes; they are taken as they stand\n",
                 options.modelFileName.c_str(), scene->mNumMeshes);
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        if (!Mesh(m, aiMatrix4x4(), "Mesh" + std::to_string(m)))
            return false;
    }
    return true;
}

// Goes depth first and hands the accumulated transform down. A mesh named by several nodes is
// converted once per node, each time into an object of its own.
bool Importer::Node(const aiNode* node, const aiMatrix4x4& parent, int depth)
{
    if (node == nullptr)
        return true;  // a hole in the tree holds nothing
    if (depth > kDeepestNode || !visited.insert(node).second)
        return Refuse("its node tree loops back on itself or is more than " + std::to_string(kDeepestNode) +
                      " levels deep");
    // Vertices stand on the right of the product, so the node's own transform acts first and its
    // parent's after it.
    const aiMatrix4x4 transform = parent * node->mTransformation;
    if (node->mNumMeshes > 0 && node->mMeshes == nullptr)
        return Refuse("node \"" + std::string(node->mName.C_Str()) + "\" names meshes but lists none");
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        if (!Mesh(node->mMeshes[i], transform, node->mName.C_Str()))
            return false;
    }
    if (node->mNumChildren > 0 && node->mChildren == nullptr)
        return true;
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
        if (!Node(node->mChildren[i], transform, depth + 1))
            return false;
    }
    return true;
}

std::string Importer::Texture(const aiMaterial* material, const std::string& meshName, aiTextureType& type)
{
    aiString path;
    bool named = false;
    // The slots that hold a picture of the surface's colour (an ambient map
    // is most often the diffuse one again); glow, roughness and normal maps
    // would draw the surface wrong.
    for (aiTextureType candidate : {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR, aiTextureType_AMBIENT}) {
        if (material->GetTextureCount(candidate) > 0 && material->GetTexture(candidate, 0, &path) == AI_SUCCESS &&
            path.length > 0) {
            type = candidate;
            named = true;
            break;
        }
    }
    const std::string skin = SkinPicture(material, meshName);
    // A black surface with a glow picture and no colour picture shows only
    // its glow (labels, screens, signs drawn unlit): the glow is its picture.
    aiColor4D diffuse(1.0f, 1.0f, 1.0f, 1.0f);
    material->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
    const bool black = Channel(diffuse.r) < kBlack && Channel(diffuse.g) < kBlack && Channel(diffuse.b) < kBlack;
    for (aiTextureType candidate : {aiTextureType_EMISSIVE, aiTextureType_EMISSION_COLOR}) {
        if (named || !skin.empty() || !black)
            break;
        if (material->GetTextureCount(candidate) > 0 && material->GetTexture(candidate, 0, &path) == AI_SUCCESS &&
            path.length > 0) {
            type = candidate;
            named = true;
        }
    }
    if (!named && skin.empty())
        return givenTexture;
    const std::string written = named ? path.C_Str() : skin;

    const aiTexture* embedded = nullptr;
    if (written[0] == '*') {
        char* end = nullptr;
        const unsigned long index = std::strtoul(written.c_str() + 1, &end, 10);
        if (end != written.c_str() + 1 && *end == '\0' && scene->mTextures != nullptr && index < scene->mNumTextures)
            embedded = scene->mTextures[index];
        if (embedded == nullptr) {
            std::fprintf(stderr, "%s: mesh %s: its embedded texture %s is missing from the file\n",
                         options.modelFileName.c_str(), meshName.c_str(), written.c_str());
            return givenTexture;
        }
    } else if (scene->mTextures != nullptr) {
        embedded = scene->GetEmbeddedTexture(written.c_str());
    }

    std::string source;
    std::string file;
    std::string scripted;  // the picture a game's material script gives the name
    // A name a game's material script defines is that block's, as the game
    // reads it, before any picture of the same name.
    if (embedded != nullptr) {
        source = "embedded:" + written;
    } else if (ScriptPicture(written, scripted) && Search(scripted, file)) {
        source = "file:" + RealPath(file);
    } else if (Search(written, file)) {
        source = "file:" + RealPath(file);
    } else if (!skin.empty() && Search(skin, file)) {
        source = "file:" + RealPath(file);
        named = false;  // the picture is the skin's, and named after it
    } else if (!skin.empty() && ScriptPicture(skin, scripted) && Search(scripted, file)) {
        source = "file:" + RealPath(file);
    } else {
        if (reportedMissing.insert(written).second) {
            std::fprintf(stderr,
                         "%s: texture %s not found (looked as written, beside the model, ignoring letter case, "
                         "under the model's folder, against the %d folders above it and in the folders beside "
                         "them, also with each picture format's extension)%s%s%s\n",
                         options.modelFileName.c_str(), written.c_str(), kAncestorLevels,
                         scripted.empty() ? "" : "; the game's material script gives it the picture ", scripted.c_str(),
                         givenTexture.empty() ? "" : "; the --texture picture is used instead");
            missing.push_back(written);
        }
        return givenTexture;
    }
    const auto known = textureNames.find(source);
    if (known != textureNames.end())
        return known->second;

    Picture picture;
    std::string error;
    bool loaded;
    if (embedded != nullptr && embedded->pcData == nullptr) {
        error = "the embedded picture has no data";
        loaded = false;
    } else if (embedded != nullptr && embedded->mHeight == 0) {
        loaded =
            LoadPictureMemory(reinterpret_cast<const uint8_t*>(embedded->pcData), embedded->mWidth, picture, error);
    } else if (embedded != nullptr) {
        loaded =
            embedded->mWidth <= INT32_MAX && embedded->mHeight <= INT32_MAX &&
            LoadPictureTexels(reinterpret_cast<const uint8_t*>(embedded->pcData), static_cast<int>(embedded->mWidth),
                              static_cast<int>(embedded->mHeight), picture, error);
    } else {
        loaded = LoadPictureFile(file, picture, error);
        usedPictureNames.insert(Lower(FileNameOf(file)));
    }
    if (!loaded) {
        std::fprintf(stderr, "%s: texture %s skipped: %s\n", options.modelFileName.c_str(),
                     embedded != nullptr ? written.c_str() : file.c_str(), error.c_str());
        textureNames[source] = givenTexture;
        return givenTexture;
    }
    // Named after the picture as its file is called: escapes decoded, so
    // `my%20wall.png` gives `mywall`, not `my20wall`.
    std::string base = BaseNameOf(NormalisedPicturePath(embedded != nullptr && embedded->mFilename.length > 0
                                                            ? embedded->mFilename.C_Str()
                                                        : !scripted.empty() ? scripted
                                                        : named             ? written
                                                                            : skin));
    if (embedded != nullptr && (base.empty() || base[0] == '*'))
        base = "embedded" + written.substr(1);
    return Keep(source, base, std::move(picture));
}

bool Importer::Mesh(unsigned meshIndex, const aiMatrix4x4& transform, const std::string& nodeName)
{
    if (scene->mMeshes == nullptr || meshIndex >= scene->mNumMeshes || scene->mMeshes[meshIndex] == nullptr)
        return Refuse("node \"" + nodeName + "\" names mesh " + std::to_string(meshIndex) +
                      ", which is not in the file");
    const aiMesh* mesh = scene->mMeshes[meshIndex];
    ++meshesSeen;
    const std::string meshName = mesh->mName.length > 0 ? mesh->mName.C_Str() : nodeName;
    if (mesh->mNumVertices > 0 && mesh->mNumFaces == 0)
        ++pointAndLineFaces;  // a cloud of points
    if (mesh->mNumVertices == 0 || mesh->mNumFaces == 0)
        return true;
    if (mesh->mVertices == nullptr || mesh->mFaces == nullptr)
        return Refuse("mesh \"" + meshName + "\" names vertices or faces it does not hold");
    if (mesh->mNumVertices > kLargestMeshVertices)
        return Refuse("mesh \"" + meshName + "\" has " + std::to_string(mesh->mNumVertices) +
                      " vertices, more than a geometry file can hold");

    MeshObject object;
    object.name = meshName;
    const aiMaterial* material = scene->mMaterials != nullptr && mesh->mMaterialIndex < scene->mNumMaterials
                                     ? scene->mMaterials[mesh->mMaterialIndex]
                                     : nullptr;
    aiColor4D diffuse(1.0f, 1.0f, 1.0f, 1.0f);
    aiTextureType textureType = aiTextureType_DIFFUSE;
    std::string texture = givenTexture;
    if (material != nullptr) {
        material->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
        texture = Texture(material, meshName, textureType);
        if ((textureType == aiTextureType_EMISSIVE || textureType == aiTextureType_EMISSION_COLOR) &&
            !texture.empty() && texture != givenTexture) {
            // The glow's own colour tints its picture; a glow given no colour shows the picture as it is.
            aiColor4D glow(1.0f, 1.0f, 1.0f, 1.0f);
            material->Get(AI_MATKEY_COLOR_EMISSIVE, glow);
            const bool dark = Channel(glow.r) < kBlack && Channel(glow.g) < kBlack && Channel(glow.b) < kBlack;
            diffuse = dark ? aiColor4D(1.0f, 1.0f, 1.0f, 1.0f) : glow;
        }
    }

    // Which coordinates the texture reads, or which projection lays it on.
    int mapping = aiTextureMapping_UV;
    int channel = 0;
    aiVector3D axis(0.0f, options.upAxis == 'z' ? 0.0f : 1.0f, options.upAxis == 'z' ? 1.0f : 0.0f);
    if (material != nullptr && !texture.empty() && texture != givenTexture) {
        material->Get(AI_MATKEY_MAPPING(textureType, 0), mapping);
        material->Get(AI_MATKEY_UVWSRC(textureType, 0), channel);
        aiVector3D given;
        if (material->Get(AI_MATKEY_TEXMAP_AXIS(textureType, 0), given) == AI_SUCCESS && Finite(given) &&
            given.SquareLength() > 0.0f)
            axis = given;
    }
    if (channel < 0 || channel >= AI_MAX_NUMBER_OF_TEXTURECOORDS || mesh->mTextureCoords[channel] == nullptr)
        channel = mesh->mTextureCoords[0] != nullptr ? 0 : -1;
    const bool stored = mapping == aiTextureMapping_UV && channel >= 0;

    // Some readers fill a colour set with -1 for "no colour given"; a set
    // with any negative or non-finite value is taken for unset.
    bool vertexColours = mesh->mColors[0] != nullptr;
    for (unsigned v = 0; vertexColours && v < mesh->mNumVertices; ++v) {
        const aiColor4D& c = mesh->mColors[0][v];
        vertexColours =
            std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && c.r >= 0.0f && c.g >= 0.0f && c.b >= 0.0f;
    }
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        const aiVector3D p = transform * mesh->mVertices[v];
        const Vector3 world = World(p);
        if (!Finite(mesh->mVertices[v]) || !std::isfinite(world.x) || !std::isfinite(world.y) ||
            !std::isfinite(world.z)) {
            const aiVector3D& raw = mesh->mVertices[v];
            char where[160];
            std::snprintf(where, sizeof where, "(%g, %g, %g)", raw.x, raw.y, raw.z);
            return Refuse("vertex " + std::to_string(v) + " of mesh \"" + meshName + "\" is at " + where +
                          (Finite(raw) ? ", which the scale and placement carry past the float range"
                                       : ", which is not a finite position"));
        }
        ++verticesSeen;
        if (mesh->mVertices[v].x == 0.0f && mesh->mVertices[v].y == 0.0f && mesh->mVertices[v].z == 0.0f)
            ++verticesAtOrigin;
        Vector3 colour(Channel(diffuse.r), Channel(diffuse.g), Channel(diffuse.b));
        if (vertexColours) {
            const aiColor4D& c = mesh->mColors[0][v];
            colour = Vector3(Channel(c.r), Channel(c.g), Channel(c.b));
        }
        Vector3 uv;
        if (stored) {
            const aiVector3D& t = mesh->mTextureCoords[channel][v];
            if (std::isfinite(t.x) && std::isfinite(t.y))
                uv = Vector3(t.x, t.y, 0.0f);
            else
                ++badUvs;
        }
        object.AddVertex(world, colour, uv);
    }
    // A mirroring transform turns faces inside out; put them back, unless the
    // data's faces are known to point the wrong way.
    const bool mirrored = (transform.Determinant() < 0.0f) != (placement.Determinant() < 0.0);
    const bool reversed = mirrored != options.flipWinding;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        if (face.mNumIndices == 1 || face.mNumIndices == 2) {
            ++pointAndLineFaces;
            continue;
        }
        if (face.mNumIndices != 3 || face.mIndices == nullptr || face.mIndices[0] >= mesh->mNumVertices ||
            face.mIndices[1] >= mesh->mNumVertices || face.mIndices[2] >= mesh->mNumVertices) {
            ++brokenFaces;
            continue;
        }
        const int32_t a = static_cast<int32_t>(face.mIndices[0]), b = static_cast<int32_t>(face.mIndices[1]),
                      c = static_cast<int32_t>(face.mIndices[2]);
        if (reversed)
            object.AddTriangle(a, c, b);
        else
            object.AddTriangle(a, b, c);
    }
    if (object.triangles.empty())
        return true;
    if (!texture.empty()) {
        if (!stored) {
            TextureProjection projection = TextureProjection::Box;
            if (mapping == aiTextureMapping_SPHERE)
                projection = TextureProjection::Sphere;
            else if (mapping == aiTextureMapping_CYLINDER)
                projection = TextureProjection::Cylinder;
            else if (mapping == aiTextureMapping_PLANE)
                projection = TextureProjection::Plane;
            if (mapping == aiTextureMapping_UV)
                std::fprintf(stderr,
                             "%s: mesh %s has no texture coordinates: its texture is laid on by box projection\n",
                             options.modelFileName.c_str(), meshName.c_str());
            ProjectTextureCoordinates(object, projection, WorldDirection(transform, axis));
        }
        object.attributes.push_back(KeywordEntry(kKeywordTexture, {texture}));
    }
    description.objects.push_back(std::move(object));
    return true;
}

// A byte order mark of UTF-16, or text with every other byte zero.
bool IsUtf16Text(const std::string& fileName)
{
    unsigned char head[64];
    std::size_t n = 0;
    if (FILE* in = std::fopen(fileName.c_str(), "rb")) {
        n = std::fread(head, 1, sizeof head, in);
        std::fclose(in);
    }
    if (n >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
        return true;
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < n; ++i)
        zeros += head[i] == 0 ? 1 : 0;
    return n >= 16 && zeros * 2 >= n - 1 && zeros * 2 <= n + 1;
}

// What a slot other than the colour's holds, as said of a picture named
// only there; empty for the colour slots.
const char* TextureSlotPhrase(aiTextureType type)
{
    switch (type) {
    case aiTextureType_SPECULAR: return "a specular map";
    case aiTextureType_EMISSIVE:
    case aiTextureType_EMISSION_COLOR: return "a glow map";
    case aiTextureType_HEIGHT: return "a height map";
    case aiTextureType_NORMALS:
    case aiTextureType_NORMAL_CAMERA: return "a normal map";
    case aiTextureType_SHININESS: return "a shininess map";
    case aiTextureType_OPACITY: return "an opacity map";
    case aiTextureType_DISPLACEMENT: return "a displacement map";
    case aiTextureType_LIGHTMAP: return "a light map";
    case aiTextureType_REFLECTION: return "a reflection map";
    case aiTextureType_METALNESS: return "a metalness map";
    case aiTextureType_DIFFUSE_ROUGHNESS: return "a roughness map";
    case aiTextureType_AMBIENT_OCCLUSION: return "an ambient occlusion map";
    case aiTextureType_SHEEN: return "a sheen map";
    case aiTextureType_CLEARCOAT: return "a clear-coat map";
    case aiTextureType_TRANSMISSION: return "a transmission map";
    case aiTextureType_UNKNOWN: return "a map of a kind the model library does not name";
    default: return "";
    }
}

bool IsColourSlot(aiTextureType type)
{
    return type == aiTextureType_DIFFUSE || type == aiTextureType_BASE_COLOR || type == aiTextureType_AMBIENT;
}

// The file name at `at` in the text, on its own: no letter, digit or
// name character joined to it on the left.
bool NamedAlone(const std::string& lowerText, std::size_t at)
{
    if (at == 0)
        return true;
    const unsigned char before = static_cast<unsigned char>(lowerText[at - 1]);
    return !(std::isalnum(before) || before == '_' || before == '-' || before == '.');
}

// How the materials the library handed over name one picture file.
struct PictureUse {
    std::string written;         // as the first material naming it writes it
    std::string otherSlot;       // the first slot other than the colour's naming it on a drawn surface
    std::string unusedMaterial;  // the first material no surface uses naming it
    bool drawnColour = false;    // a colour slot of a material some surface uses names it
};

// A picture that exists and that the model names but that no colour
// texture uses is said, so it is not lost without a word: named only in a
// slot the program does not draw (a specular or normal map), only by a
// material no surface uses, or not handed over at all (a material the
// library does not read, found by its name in the file beside the model).
void NameUnusedPictures(const aiScene* scene, const ImportOptions& options, const std::set<std::string>& used)
{
    std::set<unsigned> drawnMaterials;
    for (unsigned m = 0; scene->mMeshes != nullptr && m < scene->mNumMeshes; ++m) {
        if (scene->mMeshes[m] != nullptr && scene->mMeshes[m]->mNumFaces > 0)
            drawnMaterials.insert(scene->mMeshes[m]->mMaterialIndex);
    }
    std::map<std::string, PictureUse> named;  // picture file name in lower case -> its use
    std::vector<std::string> order;
    for (unsigned m = 0; scene->mMaterials != nullptr && m < scene->mNumMaterials; ++m) {
        const aiMaterial* material = scene->mMaterials[m];
        if (material == nullptr)
            continue;
        const bool drawn = drawnMaterials.count(m) > 0;
        aiString materialName;
        material->Get(AI_MATKEY_NAME, materialName);
        for (int t = aiTextureType_NONE + 1; t <= AI_TEXTURE_TYPE_MAX; ++t) {
            const aiTextureType type = static_cast<aiTextureType>(t);
            if (!IsColourSlot(type) && *TextureSlotPhrase(type) == '\0')
                continue;
            for (unsigned i = 0; i < material->GetTextureCount(type); ++i) {
                aiString path;
                if (material->GetTexture(type, i, &path) != AI_SUCCESS || path.length == 0 || path.data[0] == '*' ||
                    (scene->mTextures != nullptr && scene->GetEmbeddedTexture(path.C_Str()) != nullptr))
                    continue;
                const std::string key = Lower(FileNameOf(NormalisedPicturePath(path.C_Str())));
                if (key.empty())
                    continue;
                PictureUse& use = named[key];
                if (use.written.empty()) {
                    use.written = path.C_Str();
                    order.push_back(key);
                }
                if (!drawn && use.unusedMaterial.empty())
                    use.unusedMaterial = materialName.length > 0 ? materialName.C_Str() : "#" + std::to_string(m);
                else if (drawn && IsColourSlot(type) && i == 0)
                    use.drawnColour = true;
                else if (drawn && use.otherSlot.empty())
                    // A surface draws one colour picture: the first layer.
                    use.otherSlot = IsColourSlot(type) ? "a further colour layer" : TextureSlotPhrase(type);
            }
        }
    }
    const std::string given = Lower(FileNameOf(options.textureFileName));
    const std::string modelFolder = FolderOf(options.modelFileName);
    for (const std::string& key : order) {
        const PictureUse& use = named[key];
        std::string file;
        // A colour picture of a drawn surface was looked for, and said missing, already.
        if (use.drawnColour || used.count(key) > 0 || key == given ||
            !FindTextureFile(use.written, modelFolder, file) || used.count(Lower(FileNameOf(file))) > 0)
            continue;
        for (std::size_t at = file.find("/./"); at != std::string::npos; at = file.find("/./", at))
            file.erase(at, 2);
        if (!use.otherSlot.empty())
            std::fprintf(stderr,
                         "%s: the picture %s is named only as %s, which the program does not draw; it is left out "
                         "(give it with --texture %s to draw it as the colour)\n",
                         options.modelFileName.c_str(), file.c_str(), use.otherSlot.c_str(), file.c_str());
        else
            std::fprintf(stderr,
                         "%s: the picture %s is named only by the material \"%s\", which no surface of the model "
                         "uses; it is left out (give it with --texture %s if it belongs on the model)\n",
                         options.modelFileName.c_str(), file.c_str(), use.unusedMaterial.c_str(), file.c_str());
    }

    // Pictures beside the model that its file names but no material hands over.
    constexpr long long kLargestScannedFile = 64LL << 20;
    struct stat info;
    if (stat(options.modelFileName.c_str(), &info) != 0 || info.st_size > kLargestScannedFile)
        return;
    const std::string text = Lower(ReadFileText(options.modelFileName));
    std::set<std::string> inside;  // pictures stored in the model
    for (unsigned t = 0; scene->mTextures != nullptr && t < scene->mNumTextures; ++t) {
        if (scene->mTextures[t] != nullptr)
            inside.insert(Lower(FileNameOf(NormalisedPicturePath(scene->mTextures[t]->mFilename.C_Str()))));
    }
    for (const std::string& name : ListFolder(modelFolder)) {
        const std::string lower = Lower(name);
        const std::size_t dot = lower.find_last_of('.');
        if (dot == std::string::npos || dot == 0 || used.count(lower) > 0 || lower == given || named.count(lower) > 0 ||
            inside.count(lower) > 0)
            continue;
        bool picture = false;
        for (int i = 0; i < kPictureExtensionCount; ++i)
            picture = picture || lower.compare(dot + 1, std::string::npos, kPictureExtensions[i]) == 0;
        if (!picture)
            continue;
        bool mentioned = false;
        for (std::size_t at = text.find(lower); !mentioned && at != std::string::npos; at = text.find(lower, at + 1))
            mentioned = NamedAlone(text, at);
        if (mentioned)
            std::fprintf(stderr,
                         "%s: the picture %s beside it is named in the file, but the model library hands over "
                         "no material that uses it (its reader does not read that part of the file); it is "
                         "left out (give it with --texture %s if it belongs on the model)\n",
                         options.modelFileName.c_str(), name.c_str(), name.c_str());
    }
}

// The model library's reasons, in the words of someone who made the file.
std::string ReadFailure(const std::string& libraryText, std::size_t limit)
{
    if (AllocationLimit::WasReached() || libraryText.find("bad_alloc") != std::string::npos)
        return "reading it would take more than " + std::to_string(limit >> 20) +
               " MiB of memory, far more than a file of its size should; it claims more data than it holds "
               "(if the model really is that large, allow more with --memory MIB)";
    if (libraryText.empty())
        return "the model library could not read it and gave no reason";
    if (libraryText.find("Unable to open file") != std::string::npos)
        return "the file cannot be opened";
    if (libraryText.find("No suitable reader") != std::string::npos)
        return "it is in no format the model library reads";
    if (libraryText.find("No meshes remaining") != std::string::npos)
        return "it holds only points and lines, no triangles";
    if (libraryText.find("contains no faces") != std::string::npos)
        return "it holds only points, no triangles";
    if (libraryText.find("NUM_SURFACES is 0") != std::string::npos)
        return "it holds no surfaces, only attachment points (tags) if anything: nothing to draw";
    if (libraryText.find("Validation failed") != std::string::npos)
        return "the model library found the file inconsistent: " + libraryText;
    return "the model library could not read it: " + libraryText;
}

// Holes in the node tree and mesh numbers past the scene's meshes are
// taken out, so the library's later steps never follow them. False for a
// tree that cannot be walked (a loop, or a node listing children it lacks).
bool MendNode(aiNode* node, unsigned meshCount, int depth, std::set<const aiNode*>& seen)
{
    if (depth > kDeepestNode || !seen.insert(node).second)
        return false;
    if ((node->mNumMeshes > 0 && node->mMeshes == nullptr) || (node->mNumChildren > 0 && node->mChildren == nullptr))
        return false;
    unsigned kept = 0;
    // Packs the list in place; kept never runs ahead of i, so no unread entry is overwritten. With
    // 3 meshes, {0, 7, 2} becomes {0, 2}.
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        if (node->mMeshes[i] < meshCount)
            node->mMeshes[kept++] = node->mMeshes[i];
    }
    node->mNumMeshes = kept;
    kept = 0;
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
        if (node->mChildren[i] != nullptr)
            node->mChildren[kept++] = node->mChildren[i];
    }
    node->mNumChildren = kept;
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
        if (!MendNode(node->mChildren[i], meshCount, depth + 1, seen))
            return false;
    }
    return true;
}

bool MendNodes(aiScene* scene)
{
    if (scene->mRootNode == nullptr || (scene->mNumMeshes > 0 && scene->mMeshes == nullptr))
        return false;
    std::set<const aiNode*> seen;
    return MendNode(scene->mRootNode, scene->mNumMeshes, 0, seen);
}

// The MD3 reader keeps a slot for each surface of the file, fills them from
// the last, and counts a surface without triangles out without closing its
// hole: with one such surface, slot 0 is empty and the last filled slot lies
// past the count. The slots are all there (the reader made one per surface
// its header counts); the names of the surfaces, from the file, name the ones
// left out. False when the file is not such a model.
bool Md3SurfaceNames(const std::string& fileName, const aiScene* scene, std::vector<std::string>& names)
{
    if (scene->mRootNode == nullptr || std::strcmp(scene->mRootNode->mName.C_Str(), "<MD3Root>") != 0)
        return false;
    const std::string bytes = ReadFileText(fileName);
    constexpr std::size_t kHeader = 108, kSurfaceHeader = 108, kNameBytes = 64;
    if (bytes.size() < kHeader || bytes.compare(0, 4, "IDP3") != 0)
        return false;
    const auto int32At = [&](std::size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    const uint32_t surfaces = int32At(84);
    uint64_t at = int32At(100);
    if (surfaces < scene->mNumMeshes || surfaces > 4096)
        return false;
    for (uint32_t k = 0; k < surfaces; ++k) {
        if (at + kSurfaceHeader > bytes.size())
            return false;
        const char* name = bytes.data() + at + 4;
        names.push_back(std::string(name, strnlen(name, kNameBytes)));
        const int32_t end = static_cast<int32_t>(int32At(at + 104));
        if (end <= 0)
            return false;
        at += static_cast<uint64_t>(end);
    }
    return true;
}

void RenumberNodeMeshes(aiNode* node, const std::vector<int>& newIndex, int depth, std::set<const aiNode*>& seen)
{
    if (node == nullptr || depth > kDeepestNode || !seen.insert(node).second)
        return;
    if (node->mMeshes != nullptr) {
        unsigned kept = 0;
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            const unsigned old = node->mMeshes[i];
            if (old < newIndex.size() && newIndex[old] >= 0)
                node->mMeshes[kept++] = static_cast<unsigned>(newIndex[old]);
        }
        node->mNumMeshes = kept;
    }
    if (node->mChildren == nullptr)
        return;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        RenumberNodeMeshes(node->mChildren[i], newIndex, depth + 1, seen);
}

// Meshes the library hands over as null pointers are taken out, the node
// tree renumbered and each one named on stderr, so the others import.
// False when none is left.
bool DropNullMeshes(aiScene* scene, const std::string& fileName)
{
    if (scene->mMeshes == nullptr || scene->mNumMeshes == 0)
        return true;
    bool anyNull = false;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        anyNull = anyNull || scene->mMeshes[m] == nullptr;
    if (!anyNull)
        return true;
    std::vector<std::string> md3Names;
    const bool md3 = Md3SurfaceNames(fileName, scene, md3Names);
    const unsigned slots = md3 ? static_cast<unsigned>(md3Names.size()) : scene->mNumMeshes;
    std::vector<int> newIndex(slots, -1);
    unsigned kept = 0;
    for (unsigned m = 0; m < slots; ++m) {
        aiMesh* mesh = scene->mMeshes[m];
        if (mesh != nullptr) {
            newIndex[m] = static_cast<int>(kept);
            scene->mMeshes[kept++] = mesh;
        } else if (md3) {
            std::fprintf(stderr,
                         "%s: surface \"%s\" holds no triangles (the model library handed it over as a null "
                         "mesh); it was left out\n",
                         fileName.c_str(), md3Names[slots - 1 - m].c_str());
        } else {
            std::fprintf(stderr,
                         "%s: mesh %u of the file was handed over by the model library as a null mesh; it was "
                         "left out\n",
                         fileName.c_str(), m);
        }
    }
    for (unsigned m = kept; m < slots; ++m)
        scene->mMeshes[m] = nullptr;
    scene->mNumMeshes = kept;
    if (md3) {
        // The reader's root lists the slots below its count; it places every surface.
        aiNode* root = scene->mRootNode;
        delete[] root->mMeshes;
        root->mMeshes = kept > 0 ? new unsigned[kept] : nullptr;
        root->mNumMeshes = kept;
        for (unsigned m = 0; m < kept; ++m)
            root->mMeshes[m] = m;
    } else {
        std::set<const aiNode*> seen;
        RenumberNodeMeshes(scene->mRootNode, newIndex, 0, seen);
    }
    return kept > 0;
}

// The MD3 reader joins the parts of a player at their tags with the tags'
// axes as the file stores them; files whose axes are not of unit length
// scale every part carried by a tag (a head five times its size). The axes
// are made unit length and square to each other, keeping the first.
void NormaliseTagAxes(aiNode* node, int depth, std::set<const aiNode*>& seen)
{
    if (node == nullptr || depth > kDeepestNode || !seen.insert(node).second)
        return;
    if (std::strstr(node->mName.C_Str(), "tag_") != nullptr) {
        aiMatrix4x4& m = node->mTransformation;
        double axes[3][3];
        for (int a = 0; a < 3; ++a) {
            for (int r = 0; r < 3; ++r)
                axes[a][r] = m[r][a];
        }
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < a; ++b) {
                const double dot = axes[a][0] * axes[b][0] + axes[a][1] * axes[b][1] + axes[a][2] * axes[b][2];
                for (int r = 0; r < 3; ++r)
                    axes[a][r] -= dot * axes[b][r];
            }
            const double length =
                std::sqrt(axes[a][0] * axes[a][0] + axes[a][1] * axes[a][1] + axes[a][2] * axes[a][2]);
            if (!(length > 0.0) || !std::isfinite(length))
                return;
            for (int r = 0; r < 3; ++r)
                axes[a][r] /= length;
        }
        for (int a = 0; a < 3; ++a) {
            for (int r = 0; r < 3; ++r)
                m[r][a] = static_cast<float>(axes[a][r]);
        }
    }
    if (node->mChildren == nullptr)
        return;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        NormaliseTagAxes(node->mChildren[i], depth + 1, seen);
}

// Every mesh there, its arrays present, every face naming vertices it has.
bool MeshesSound(const aiScene* scene)
{
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        if (mesh == nullptr || (mesh->mNumVertices > 0 && mesh->mVertices == nullptr) ||
            (mesh->mNumFaces > 0 && mesh->mFaces == nullptr))
            return false;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices == 0 || face.mIndices == nullptr)
                return false;
            for (unsigned i = 0; i < face.mNumIndices; ++i) {
                if (face.mIndices[i] >= mesh->mNumVertices)
                    return false;
            }
        }
    }
    return true;
}

// A fault inside the model library while it reads a file (some readers
// trust the file's offsets) ends the program with a message and exit code 1
// rather than a crash; the text is made beforehand, as a signal handler may
// only write it.
char gCrashText[1024];
std::size_t gCrashTextLength = 0;

// Calls only write and _exit, which are allowed in a signal handler; exit would run destructors
// and exit handlers over state the fault may have damaged.
extern "C" void OnReaderFault(int)
{
    ssize_t ignored = write(2, gCrashText, gCrashTextLength);
    (void)ignored;
    _exit(1);
}

// Covers the scope it lives in: the constructor prepares the text and swaps in the handlers, and
// the destructor puts the earlier ones back. It cannot be copied, since a copy would restore them
// a second time.
class CrashGuard {
public:
    explicit CrashGuard(const std::string& modelFileName)
    {
        const int n = std::snprintf(gCrashText, sizeof gCrashText,
                                    "%s: the model library failed while reading it (the file is damaged or in a "
                                    "form it mishandles); nothing was written\n",
                                    modelFileName.c_str());
        // snprintf returns the length the full text would have had, so with a long path the length
        // is cut to the 1023 bytes that were stored; a failure gives 0 and prints nothing.
        gCrashTextLength = n < 0 ? 0 : std::min(sizeof gCrashText - 1, static_cast<std::size_t>(n));
        struct sigaction action = {};
        action.sa_handler = OnReaderFault;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < kSignals; ++i)
            sigaction(kGuarded[i], &action, &before[i]);
    }
    ~CrashGuard()
    {
        for (int i = 0; i < kSignals; ++i)
            sigaction(kGuarded[i], &before[i], nullptr);
    }
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;

private:
    static constexpr int kSignals = 4;
    static constexpr int kGuarded[kSignals] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
    struct sigaction before[kSignals];
};

}  // namespace

// 10 MiB times 48 is 480 MiB, so the least limit of 1 GiB applies; 100 MiB gives 4800 MiB.
std::size_t DefaultMemoryLimit(unsigned long long fileBytes)
{
    const unsigned long long wanted = fileBytes * kMemoryPerFileByte;
    return wanted > kLeastMemoryLimit ? static_cast<std::size_t>(wanted) : kLeastMemoryLimit;
}

bool ImportModelScene(const aiScene* scene, const ImportOptions& options, ImportResult& result)
{
    const std::string geometryName = FileNameOf(options.geometryFileName);
    std::string derived;
    if (!DeriveAttributeFileName(geometryName.c_str(), derived)) {
        std::fprintf(stderr,
                     "%s: the geometry file name must contain \"bin\" (the program derives the attribute "
                     "file name from it)\n",
                     options.geometryFileName.c_str());
        return false;
    }
    // The settings reader takes a file name as letters, digits and dots (and
    // backslashes between folders) and stops at anything else.
    if (!std::all_of(geometryName.begin(), geometryName.end(),
                     [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.'; })) {
        std::fprintf(stderr,
                     "%s: a settings file can only name files of letters, digits and dots; give the "
                     "geometry file such a name\n",
                     options.geometryFileName.c_str());
        return false;
    }
    if (geometryName == kLevelPlayerScene) {
        std::fprintf(stderr, "%s: korvel-scene level keeps the players in %s; give the model another name\n",
                     options.geometryFileName.c_str(), kLevelPlayerScene);
        return false;
    }
    const std::string attributeFileName = FolderOf(options.geometryFileName) + derived;
    if (!MayReplace(attributeFileName, options.force))
        return false;

    const OutputFolder folder = ReadOutputFolder(FolderOf(options.geometryFileName), geometryName);
    Importer importer(options, scene, folder);
    if (!importer.Run())
        return false;
    SceneDescription& description = importer.description;
    long long triangles = 0;
    for (const MeshObject& object : description.objects)
        triangles += static_cast<long long>(object.triangles.size());
    if (triangles == 0) {
        std::string why;
        if (importer.pointAndLineFaces > 0 && importer.verticesSeen > 0 &&
            importer.verticesAtOrigin == importer.verticesSeen)
            why = "every vertex the model library read from it is at the origin, so its triangles shrink to points" +
                  std::string(IsUtf16Text(options.modelFileName)
                                  ? ": the file is UTF-16 text, which the library's reader of this format misreads; "
                                    "save it as UTF-8 or ASCII text"
                                  : "");
        else if (importer.pointAndLineFaces > 0)
            why = "it holds only points and lines, no triangles";
        else if (importer.brokenFaces > 0)
            why = "none of its " + std::to_string(importer.brokenFaces) + " faces names three vertices it holds";
        else if (importer.meshesSeen == 0 && IsUtf16Text(options.modelFileName))
            why =
                "the model library read no meshes from it: the file is UTF-16 text, which the library's reader of "
                "this format misreads; save it as UTF-8 or ASCII text";
        else if (importer.meshesSeen == 0)
            why = "it holds no meshes, nothing to draw";
        else
            why = "its meshes hold no triangles";
        std::fprintf(stderr, "%s: %s; nothing was written\n", options.modelFileName.c_str(), why.c_str());
        return false;
    }
    if (importer.brokenFaces > 0)
        std::fprintf(stderr, "%s: %lld faces that do not name three vertices of their mesh were left out\n",
                     options.modelFileName.c_str(), importer.brokenFaces);
    if (importer.badUvs > 0)
        std::fprintf(stderr, "%s: %lld texture coordinates that were not finite numbers were set to 0\n",
                     options.modelFileName.c_str(), importer.badUvs);

    NameUnusedPictures(scene, options, importer.usedPictureNames);

    std::set<std::string> taken = folder.objectNames;
    MakeObjectNamesSafe(description, taken);

    for (const PendingTexture& texture : importer.pending) {
        if (!WriteFileBytes(FolderOf(options.geometryFileName) + texture.fileName, EncodeTga(texture.picture)))
            return false;
    }
    if (!WriteFileBytes(options.geometryFileName, EncodeGeometry(description)) ||
        !WriteFileBytes(attributeFileName, StampedText(EncodeAttributes(description, true))))
        return false;

    result = ImportResult();
    result.objects = static_cast<int>(description.objects.size());
    result.textures = static_cast<int>(importer.pending.size());
    result.missingTextures = importer.missing;
    bool first = true;
    for (const MeshObject& object : description.objects) {
        result.triangles += static_cast<long long>(object.triangles.size());
        result.vertices += static_cast<long long>(object.positions.size()) + 5;
        const Vector3 low = object.BoundsLow(), high = object.BoundsHigh();
        result.boundsLow = first ? low
                                 : Vector3(std::min(result.boundsLow.x, low.x), std::min(result.boundsLow.y, low.y),
                                           std::min(result.boundsLow.z, low.z));
        result.boundsHigh = first
                                ? high
                                : Vector3(std::max(result.boundsHigh.x, high.x), std::max(result.boundsHigh.y, high.y),
                                          std::max(result.boundsHigh.z, high.z));
        first = false;
    }
    return true;
}

bool ImportModel(const ImportOptions& options, ImportResult& result)
{
    struct stat info;
    if (stat(options.modelFileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "%s: the file cannot be opened\n", options.modelFileName.c_str());
        return false;
    }
    const std::size_t limit = options.memoryLimitBytes != 0
                                  ? options.memoryLimitBytes
                                  : DefaultMemoryLimit(static_cast<unsigned long long>(info.st_size));
    Assimp::Importer reader;
    // A file of bones, lights or cameras alone holds nothing to draw; the
    // library would make up a stick figure for it.
    reader.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
    // A part of a multi-part model is that part, unless the whole is asked for.
    reader.SetPropertyInteger(AI_CONFIG_IMPORT_MD3_HANDLE_MULTIPART, options.allParts ? 1 : 0);
    const aiScene* scene = nullptr;
    {
        CrashGuard guard(options.modelFileName);
        AllocationLimit::Set(limit);
        // Degenerate triangles become lines and points, which are left out.
        const unsigned steps = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                               aiProcess_FindDegenerates | aiProcess_TransformUVCoords;
        // The library's own check refuses scenes for faults that do not matter
        // here (a light without a node), so the scene is read bare, mended where
        // that is safe, and checked here; only a scene whose meshes are unsound
        // is read again under the library's check, for its reason.
        scene = reader.ReadFile(options.modelFileName, 0);
        if (scene != nullptr && !AllocationLimit::WasReached()) {
            if (scene->mRootNode != nullptr && std::strcmp(scene->mRootNode->mName.C_Str(), "<MD3_Player>") == 0) {
                std::set<const aiNode*> seen;
                NormaliseTagAxes(scene->mRootNode, 0, seen);
            }
            if (DropNullMeshes(const_cast<aiScene*>(scene), options.modelFileName) &&
                MendNodes(const_cast<aiScene*>(scene)) && MeshesSound(scene))
                scene = reader.ApplyPostProcessing(steps);
            else
                scene = reader.ReadFile(options.modelFileName, steps | aiProcess_ValidateDataStructure);
        }
    }
    const bool reached = AllocationLimit::WasReached();
    AllocationLimit::Clear();
    if (scene == nullptr || reached) {
        std::fprintf(stderr, "%s: %s\n", options.modelFileName.c_str(),
                     ReadFailure(reader.GetErrorString(), limit).c_str());
        return false;
    }
    return ImportModelScene(scene, options, result);
}
