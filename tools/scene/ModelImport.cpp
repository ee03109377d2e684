#include "ModelImport.h"

#include <cctype>
#include <cstdio>
#include <map>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "ImageFiles.h"
#include "SceneWriter.h"

namespace {

// A plain white light from above and in front, so an imported model is lit
// the moment it loads; its values are meant to be edited.
const char kSkeletonLight[] = "*LIGHT 0.3 0.3 0.3 1  1 1 1 1  0 0 0 1  0.3 -0.5 1 0  0 0 -1  0 180  1 0 0";

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Texture names go through the attribute reader's name rule: letters,
// digits and ".", nothing else.
std::string TextureFileName(const std::string& source, std::map<std::string, std::string>& used)
{
    std::string base;
    for (char ch : BaseNameOf(source)) {
        if (std::isalnum(static_cast<unsigned char>(ch)))
            base.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    if (base.empty())
        base = "texture";
    std::string name = base + ".tga";
    for (int n = 1;; ++n) {
        bool taken = false;
        for (const auto& entry : used)
            taken = taken || entry.second == name;
        if (!taken)
            return name;
        name = base + std::to_string(n) + ".tga";
    }
}

class Importer {
public:
    Importer(const ImportOptions& options, const aiScene* scene) : options(options), scene(scene) {}

    void Node(const aiNode* node, const aiMatrix4x4& parent);
    bool ok = true;
    SceneDescription description;
    int textures = 0;

private:
    Vector3 World(const aiVector3D& p) const
    {
        const float s = options.scale;
        if (options.upAxis == 'z')
            return Vector3(p.x * s, p.y * s, p.z * s);
        // Adding zero turns the -0 of a negated 0 into 0.
        return Vector3(p.x * s, -p.z * s + 0.0f, p.y * s);
    }
    void Mesh(const aiMesh* mesh, const aiMatrix4x4& transform, const std::string& nodeName);
    std::string Texture(const aiMaterial* material);

    const ImportOptions& options;
    const aiScene* scene;
    std::map<std::string, std::string> textureNames;  // source -> written file name
};

void Importer::Node(const aiNode* node, const aiMatrix4x4& parent)
{
    const aiMatrix4x4 transform = parent * node->mTransformation;
    for (unsigned i = 0; i < node->mNumMeshes; ++i)
        Mesh(scene->mMeshes[node->mMeshes[i]], transform, node->mName.C_Str());
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        Node(node->mChildren[i], transform);
}

std::string Importer::Texture(const aiMaterial* material)
{
    aiString path;
    if (material->GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS &&
        material->GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS)
        return std::string();
    const std::string source = path.C_Str();
    const auto known = textureNames.find(source);
    if (known != textureNames.end())
        return known->second;

    Picture picture;
    std::string error;
    bool loaded;
    const aiTexture* embedded = scene->GetEmbeddedTexture(path.C_Str());
    if (embedded != nullptr && embedded->mHeight == 0) {
        loaded = LoadPictureMemory(reinterpret_cast<const uint8_t*>(embedded->pcData), embedded->mWidth, picture, error);
    } else if (embedded != nullptr) {
        error = "uncompressed embedded textures are not converted";
        loaded = false;
    } else {
        std::string file = source;
        for (char& ch : file) {
            if (ch == '\\')
                ch = '/';
        }
        if (file.empty() || file[0] != '/')
            file = FolderOf(options.modelFileName) + file;
        loaded = LoadPictureFile(file, picture, error);
    }
    if (!loaded) {
        std::fprintf(stderr, "texture %s skipped: %s\n", source.c_str(), error.c_str());
        textureNames[source] = std::string();
        return std::string();
    }
    const std::string name = TextureFileName(embedded != nullptr ? "embedded" : source, textureNames);
    if (!WriteFileBytes(FolderOf(options.geometryFileName) + name, EncodeTga(picture))) {
        ok = false;
        return std::string();
    }
    textureNames[source] = name;
    ++textures;
    return name;
}

void Importer::Mesh(const aiMesh* mesh, const aiMatrix4x4& transform, const std::string& nodeName)
{
    if (mesh->mNumVertices == 0 || mesh->mNumFaces == 0)
        return;
    MeshObject object;
    object.name = mesh->mName.length > 0 ? mesh->mName.C_Str() : nodeName;

    const aiMaterial* material = mesh->mMaterialIndex < scene->mNumMaterials ? scene->mMaterials[mesh->mMaterialIndex] : nullptr;
    aiColor4D diffuse(1.0f, 1.0f, 1.0f, 1.0f);
    if (material != nullptr)
        material->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
    const std::string texture = material != nullptr && mesh->HasTextureCoords(0) ? Texture(material) : std::string();

    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        const aiVector3D p = transform * mesh->mVertices[v];
        Vector3 colour(diffuse.r, diffuse.g, diffuse.b);
        if (mesh->HasVertexColors(0)) {
            const aiColor4D& c = mesh->mColors[0][v];
            colour = Vector3(c.r, c.g, c.b);
        }
        Vector3 uv;
        if (mesh->HasTextureCoords(0))
            uv = Vector3(mesh->mTextureCoords[0][v].x, mesh->mTextureCoords[0][v].y, 0.0f);
        object.AddVertex(World(p), colour, uv);
    }
    // A mirroring node transform turns faces inside out; put them back.
    const bool mirrored = transform.Determinant() < 0.0f;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        if (face.mNumIndices != 3)
            continue;
        if (mirrored)
            object.AddTriangle(face.mIndices[0], face.mIndices[2], face.mIndices[1]);
        else
            object.AddTriangle(face.mIndices[0], face.mIndices[1], face.mIndices[2]);
    }
    if (object.triangles.empty())
        return;
    if (!texture.empty())
        object.attributes.push_back("*TEXTURE " + texture);
    description.objects.push_back(std::move(object));
}

}  // namespace

bool ImportModel(const ImportOptions& options, ImportResult& result)
{
    Assimp::Importer reader;
    // Points and lines have no place in a triangle scene.
    reader.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene* scene = reader.ReadFile(options.modelFileName, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                                                       aiProcess_SortByPType | aiProcess_FindDegenerates);
    if (scene == nullptr || scene->mRootNode == nullptr) {
        std::fprintf(stderr, "%s: %s\n", options.modelFileName.c_str(), reader.GetErrorString());
        return false;
    }
    Importer importer(options, scene);
    importer.Node(scene->mRootNode, aiMatrix4x4());
    if (!importer.ok)
        return false;
    SceneDescription& description = importer.description;
    MakeObjectNamesSafe(description);
    description.globals.push_back(kSkeletonLight);

    const std::string attributeFileName = AttributeFileNameFor(options.geometryFileName);
    if (attributeFileName.empty()) {
        std::fprintf(stderr, "%s: the geometry file name must contain \"bin\" (the engine derives the attribute "
                             "file name from it)\n", options.geometryFileName.c_str());
        return false;
    }
    if (!WriteFileBytes(options.geometryFileName, EncodeGeometry(description)) ||
        !WriteFileBytes(attributeFileName, EncodeAttributes(description, true)))
        return false;

    result.objects = static_cast<int>(description.objects.size());
    result.textures = importer.textures;
    for (const MeshObject& object : description.objects) {
        result.triangles += static_cast<long long>(object.triangles.size());
        result.vertices += static_cast<long long>(object.positions.size()) + 5;
    }
    return true;
}
