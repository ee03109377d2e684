// What korvel-scene import makes of what the model library hands it: scenes
// built here in memory carry the faults a damaged file leaves (holes in the
// node tree, faces without indices), pictures stored inside the model, and
// materials that lay their picture on by projection; small files give the
// placement options' effect.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <assimp/material.h>
#include <assimp/scene.h>

#include "ImageFiles.h"
#include "ModelImport.h"
#include "OutputFolder.h"
#include "SceneInfo.h"
#include "load/GeometryFile.h"
#include "support/TempDir.h"

namespace {

// The mesh part of object `k` of a geometry file as the writer lays it out:
// positions and texture coordinates, designated vertices and spare left out.
struct WrittenMesh {
    // Positions and colours run in step, one entry for each mesh vertex, and corners holds three
    // position indices per triangle. The file's texture triangles are not kept, so a caller that
    // looks up texCoords by corners must first check that it has as many entries as positions.
    std::vector<Vector3> positions, texCoords, colours;
    std::vector<int32_t> corners;
};

// Finds each block by counting 12-byte records from the end of the object header: vertices,
// triangles, texture coordinates, texture triangles, then colours. The offset and counts are used
// as they stand, so the object must come from InspectGeometry run on these same bytes.
WrittenMesh ReadMesh(const std::string& bytes, const InfoObject& object)
{
    WrittenMesh mesh;
    const unsigned char* data =
        reinterpret_cast<const unsigned char*>(bytes.data()) + object.offset + kGeometryObjectHeaderBytes;
    // A vertex, a texture coordinate and a colour are each three 4-byte floats, so one reader
    // serves all three blocks. The index counts records from the start of the data, not from the
    // start of a block.
    const auto triple = [&](std::size_t i) {
        const unsigned char* p = data + 12 * i;
        return Vector3(GeometryFloat(p), GeometryFloat(p + 4), GeometryFloat(p + 8));
    };
    // The last five vertices are the designated ones and the spare. A quad of 4 vertices is stored
    // as 9, and 9 - 5 gives the 4 back.
    const int32_t meshVertices = object.vertexCount - 5;
    for (int32_t v = 0; v < meshVertices; ++v)
        mesh.positions.push_back(triple(v));
    // The triangles start after all the stored vertices, the five extra ones included. For a lone
    // quad that is record 9, and with its 2 triangles the texture coordinates start at record 11.
    const std::size_t triangles = std::size_t(object.vertexCount);
    for (int32_t i = 0; i < 3 * object.triangleCount; ++i)
        mesh.corners.push_back(GeometryInt(data + 12 * triangles + 4 * i));
    const std::size_t coords = triangles + std::size_t(object.triangleCount);
    // The last texture coordinate is the spare and stays out. Comparing t + 1 with the count also
    // reads nothing when the count is 0.
    for (int32_t t = 0; t + 1 < object.texCoordCount; ++t)
        mesh.texCoords.push_back(triple(coords + t));
    // The spare coordinate and the texture triangles are not returned, but they still take up
    // records and must be counted here, or the colours would be read from the wrong place.
    const std::size_t colours = coords + std::size_t(object.texCoordCount) + std::size_t(object.texTriangleCount);
    for (int32_t v = 0; v < meshVertices; ++v)
        mesh.colours.push_back(triple(colours + v));
    return mesh;
}

// A square of side 2 in the plane y = 0, wound to face +y. Everything comes from new because the
// aiScene that takes the mesh deletes it, along with its arrays and faces.
aiMesh* Quad(const char* name, bool withTexCoords)
{
    aiMesh* mesh = new aiMesh;
    mesh->mName = name;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = 4;
    mesh->mVertices = new aiVector3D[4]{{0, 0, 0}, {2, 0, 0}, {2, 0, -2}, {0, 0, -2}};
    if (withTexCoords)
        mesh->mTextureCoords[0] = new aiVector3D[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->mNumFaces = 2;
    mesh->mFaces = new aiFace[2];
    // A fan around corner 0: face 0 is 0, 1, 2 and face 1 is 0, 2, 3.
    for (unsigned f = 0; f < 2; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = new unsigned[3]{0, f + 1, f + 2};
    }
    return mesh;
}

// The mapping is stored as a plain int beside the path, both for diffuse picture 0. AddProperty
// copies the values, so the locals may go out of scope; the caller's scene takes over the
// material.
aiMaterial* TexturedMaterial(const char* path, int mapping)
{
    aiMaterial* material = new aiMaterial;
    const aiString name(path);
    material->AddProperty(&name, AI_MATKEY_TEXTURE_DIFFUSE(0));
    material->AddProperty(&mapping, 1, AI_MATKEY_MAPPING_DIFFUSE(0));
    return material;
}

class ModelSceneTest : public ::testing::Test {
protected:
    ModelSceneTest()
    {
        // No file of this name is written: Import hands over a scene built in memory. A test that
        // goes through ImportModel has to name a real file here first.
        options.modelFileName = dir.File("model.fake");
        options.geometryFileName = dir.File("model.bin");
    }
    bool Import(const aiScene& scene) { return ImportModelScene(&scene, options, result); }

    // The folder, options and result last for a whole test, so a test that imports several times
    // overwrites model.bin and must read it before the next import.
    TempDir dir;
    ImportOptions options;
    ImportResult result;
};

TEST_F(ModelSceneTest, HolesInTheNodeTreeAndFacesWithoutIndicesAreLeftOut)
{
    aiScene scene;
    scene.mRootNode = new aiNode("root");
    scene.mRootNode->mNumChildren = 2;
    // The empty slot comes first, so an importer that stopped at it would never reach the holder
    // and its mesh.
    scene.mRootNode->mChildren = new aiNode* [2] { nullptr, new aiNode("holder") };
    aiNode* holder = scene.mRootNode->mChildren[1];
    holder->mNumMeshes = 1;
    holder->mMeshes = new unsigned[1]{0};
    scene.mNumMeshes = 1;
    scene.mMeshes = new aiMesh* [1] { Quad("Quad", false) };
    // The face still claims 3 indices but has none to read. The pointer is cleared after the
    // delete because the scene's destructor deletes it again, which does nothing on null. Of the
    // quad's two triangles one is left.
    delete[] scene.mMeshes[0]->mFaces[1].mIndices;
    scene.mMeshes[0]->mFaces[1].mIndices = nullptr;
    ASSERT_TRUE(Import(scene));
    EXPECT_EQ(result.triangles, 1);

    // Meshes no node places are taken where they stand.
    holder->mNumMeshes = 0;
    ASSERT_TRUE(Import(scene));
    EXPECT_EQ(result.triangles, 1);
    holder->mNumMeshes = 1;

    // A node that names a mesh the scene lacks refuses the model.
    holder->mMeshes[0] = 7;
    EXPECT_FALSE(Import(scene));
    // So does a scene with no triangle left at all.
    holder->mMeshes[0] = 0;
    // The index is valid again by now, so the missing triangles are the one reason left for the
    // import to fail.
    delete[] scene.mMeshes[0]->mFaces[0].mIndices;
    scene.mMeshes[0]->mFaces[0].mIndices = nullptr;
    EXPECT_FALSE(Import(scene));
}

TEST_F(ModelSceneTest, AColourSetOfMinusOnesMeansNoColourGiven)
{
    // Some readers fill the vertex colours with -1 where the file has none:
    // the material's colour holds then, and real colours are kept.
    for (float given : {-1.0f, 0.25f}) {
        aiScene scene;
        scene.mRootNode = new aiNode("root");
        scene.mRootNode->mNumMeshes = 1;
        scene.mRootNode->mMeshes = new unsigned[1]{0};
        scene.mNumMeshes = 1;
        scene.mMeshes = new aiMesh* [1] { Quad("Quad", false) };
        // One colour for each of the quad's four vertices. Alpha stays at 1 in both rounds, so the
        // unset colours have to be recognised although not all four channels are -1.
        scene.mMeshes[0]->mColors[0] = new aiColor4D[4];
        for (int i = 0; i < 4; ++i)
            scene.mMeshes[0]->mColors[0][i] = aiColor4D(given, given, given, 1.0f);
        scene.mNumMaterials = 1;
        scene.mMaterials = new aiMaterial* [1] { new aiMaterial };
        const aiColor4D diffuse(0.5f, 0.5f, 0.5f, 1.0f);
        scene.mMaterials[0]->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
        ASSERT_TRUE(Import(scene));
        const std::string bytes = dir.Read("model.bin");
        const InfoReport report = InspectGeometry(bytes);
        ASSERT_EQ(report.objects.size(), 1u);
        const WrittenMesh mesh = ReadMesh(bytes, report.objects[0]);
        ASSERT_EQ(mesh.colours.size(), 4u);
        for (const Vector3& c : mesh.colours)
            EXPECT_FLOAT_EQ(c.x, given < 0.0f ? 0.5f : given);
    }
}

TEST_F(ModelSceneTest, UncompressedEmbeddedPictureBecomesATexture)
{
    aiScene scene;
    scene.mRootNode = new aiNode("root");
    scene.mRootNode->mNumMeshes = 1;
    scene.mRootNode->mMeshes = new unsigned[1]{0};
    scene.mNumMeshes = 1;
    scene.mMeshes = new aiMesh* [1] { Quad("Quad", true) };
    scene.mNumMaterials = 1;
    // A path of an asterisk and a number is assimp's way to name a picture stored in the scene:
    // "*0" is mTextures[0].
    scene.mMaterials = new aiMaterial* [1] { TexturedMaterial("*0", aiTextureMapping_UV) };
    scene.mNumTextures = 1;
    scene.mTextures = new aiTexture* [1] { new aiTexture };
    aiTexture* picture = scene.mTextures[0];
    // A height other than 0 tells assimp's users that pcData holds width x height texels. With
    // height 0 it would be a compressed file of mWidth bytes.
    picture->mWidth = 2;
    picture->mHeight = 2;
    picture->pcData = new aiTexel[4];
    for (int i = 0; i < 4; ++i)
        picture->pcData[i] = aiTexel{10, 20, 30, 255};  // blue, green, red, alpha
    ASSERT_TRUE(Import(scene));
    EXPECT_EQ(result.textures, 1);
    const std::string tga = dir.Read("model.embedded0.tga");
    // An 18-byte TGA header and 2 x 2 pixels of 3 bytes make 30 bytes: the fully opaque alpha is
    // not stored.
    ASSERT_EQ(tga.size(), 18u + 2 * 2 * 3);
    // TGA keeps blue, green, red as the texels do, so 10, 20, 30 must come out as 0a, 14, 1e.
    // Swapped channels would show as 1e first.
    EXPECT_EQ(tga.substr(18, 3), std::string("\x0a\x14\x1e", 3));
}

TEST_F(ModelSceneTest, AGlowOnBlackIsTheSurfacesPictureAndPicturesNotDrawnAreNamed)
{
    // Sign: black with a glow picture, all it shows. Wall: grey with a
    // specular and a normal map. Lamp: red, its glow lighting a colour of
    // its own. Spare: a colour picture no surface uses.
    Picture grey;
    grey.width = grey.height = 2;
    grey.pixels.assign(12, 0x80);
    for (const char* name : {"sign", "shine", "bumps", "lamp", "spare"})
        dir.Write(std::string(name) + ".tga", EncodeTga(grey));
    // The output goes to a folder apart from the pictures, and the attribute file is expected to
    // name the sign's picture model.sign.tga, not by its source name.
    options.geometryFileName = dir.File("level/model.bin");
    std::filesystem::create_directories(dir.File("level"));
    const auto material = [](const char* name, aiColor4D diffuse,
                             std::vector<std::pair<aiTextureType, const char*>> maps, aiColor4D glow) {
        aiMaterial* m = new aiMaterial;
        const aiString materialName(name);
        m->AddProperty(&materialName, AI_MATKEY_NAME);
        m->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
        m->AddProperty(&glow, 1, AI_MATKEY_COLOR_EMISSIVE);
        for (const auto& map : maps) {
            const aiString path(map.second);
            m->AddProperty(&path, AI_MATKEY_TEXTURE(map.first, 0));
        }
        return m;
    };
    // The tint has three different channels, so a swap would be noticed, and each is exact in
    // binary, which lets the check below use ==.
    const aiColor4D black(0, 0, 0, 1), tint(1.0f, 0.5f, 0.25f, 1.0f);
    aiScene scene;
    scene.mRootNode = new aiNode("root");
    scene.mRootNode->mNumMeshes = 3;
    scene.mRootNode->mMeshes = new unsigned[3]{0, 1, 2};
    scene.mNumMeshes = 3;
    scene.mMeshes = new aiMesh* [3] { Quad("Sign", true), Quad("Wall", true), Quad("Lamp", true) };
    // Meshes 0 to 2 take the materials of the same number; material 3, the spare, is left without
    // a surface.
    for (unsigned m = 0; m < 3; ++m)
        scene.mMeshes[m]->mMaterialIndex = m;
    scene.mNumMaterials = 4;
    scene.mMaterials = new aiMaterial* [4] {
        material("sign", black, {{aiTextureType_EMISSIVE, "sign.tga"}}, tint),
            material("wall", aiColor4D(0.5f, 0.5f, 0.5f, 1),
                     {{aiTextureType_SPECULAR, "shine.tga"}, {aiTextureType_NORMALS, "bumps.tga"}}, black),
            material("lamp", aiColor4D(0.8f, 0, 0, 1), {{aiTextureType_EMISSIVE, "lamp.tga"}}, tint),
            material("spare", black, {{aiTextureType_DIFFUSE, "spare.tga"}}, black)
    };
    ::testing::internal::CaptureStderr();
    const bool imported = Import(scene);
    // The text is fetched before the ASSERT, since returning early would leave the capture
    // running, and googletest aborts when a second one is started.
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(imported) << said;

    const std::string atr = dir.Read("level/model.atr");
    EXPECT_NE(atr.find("*TEXTURE model.sign.tga"), std::string::npos) << atr;
    // Searches again from one character past the first hit, so a second *TEXTURE entry anywhere in
    // the file fails the test.
    EXPECT_EQ(atr.find("*TEXTURE ", atr.find("*TEXTURE ") + 1), std::string::npos) << "only the sign is textured";
    const std::string bytes = dir.Read("level/model.bin");
    const InfoReport report = InspectGeometry(bytes);
    ASSERT_EQ(report.objects.size(), 3u);
    // The loop runs over a member of the temporary that ReadMesh returns. Binding the range to
    // that member keeps the whole temporary alive until the loop ends.
    for (const Vector3& c : ReadMesh(bytes, report.objects[0]).colours)
        EXPECT_TRUE(c.x == 1.0f && c.y == 0.5f && c.z == 0.25f) << "the sign is tinted by its glow, not black";
    for (const Vector3& c : ReadMesh(bytes, report.objects[2]).colours)
        EXPECT_FLOAT_EQ(c.x, 0.8f) << "the lamp keeps its own colour";

    for (const char* line : {"shine.tga is named only as a specular map", "bumps.tga is named only as a normal map",
                             "lamp.tga is named only as a glow map",
                             "spare.tga is named only by the material \"spare\", which no surface of the model uses"})
        EXPECT_NE(said.find(line), std::string::npos) << line << " is not in\n" << said;
    // The sign's glow picture is drawn, so it must not be listed among the pictures left out.
    EXPECT_EQ(said.find("sign.tga is named"), std::string::npos) << said;
}

TEST_F(ModelSceneTest, ProjectionMappingGivesEachTriangleOnePieceOfThePicture)
{
    dir.Write("grid.ppm", "P6\n2 2\n255\n" + std::string(12, '\x80'));
    // A ring of quads around the z axis (a cylinder without caps), its
    // material asking for each projection in turn.
    constexpr int kSides = 12;
    const auto ring = [] {
        aiMesh* mesh = new aiMesh;
        mesh->mName = "Ring";
        mesh->mNumVertices = 2 * kSides;
        mesh->mVertices = new aiVector3D[2 * kSides];
        for (int i = 0; i < kSides; ++i) {
            const float a = static_cast<float>(2 * M_PI * i / kSides);
            mesh->mVertices[2 * i] = aiVector3D(std::cos(a), std::sin(a), 0);
            mesh->mVertices[2 * i + 1] = aiVector3D(std::cos(a), std::sin(a), 1);
        }
        mesh->mNumFaces = 2 * kSides;
        mesh->mFaces = new aiFace[2 * kSides];
        for (unsigned i = 0; i < kSides; ++i) {
            // a and b are the bottom and top of one edge, c and d those of the next. The modulo
            // closes the ring: for i = 11, a and b are 22 and 23, and c and d wrap to 0 and 1. The
            // faces point outwards.
            const unsigned a = 2 * i, b = 2 * i + 1, c = (2 * i + 2) % (2 * kSides), d = (2 * i + 3) % (2 * kSides);
            mesh->mFaces[2 * i].mNumIndices = mesh->mFaces[2 * i + 1].mNumIndices = 3;
            mesh->mFaces[2 * i].mIndices = new unsigned[3]{a, c, d};
            mesh->mFaces[2 * i + 1].mIndices = new unsigned[3]{a, d, b};
        }
        return mesh;
    };
    options.upAxis = 'z';
    for (int mapping :
         {aiTextureMapping_SPHERE, aiTextureMapping_CYLINDER, aiTextureMapping_PLANE, aiTextureMapping_BOX}) {
        // Built anew in each round, because the scene deletes its mesh and material when it goes
        // out of scope.
        aiScene scene;
        scene.mRootNode = new aiNode("root");
        scene.mRootNode->mNumMeshes = 1;
        scene.mRootNode->mMeshes = new unsigned[1]{0};
        scene.mNumMeshes = 1;
        scene.mMeshes = new aiMesh* [1] { ring() };
        scene.mNumMaterials = 1;
        scene.mMaterials = new aiMaterial* [1] { TexturedMaterial("grid.ppm", mapping) };
        ASSERT_TRUE(Import(scene)) << mapping;
        EXPECT_EQ(result.textures, 1) << mapping;
        const std::string bytes = dir.Read("model.bin");
        const InfoReport report = InspectGeometry(bytes);
        ASSERT_FALSE(report.refused) << report.problem;
        ASSERT_EQ(report.objects.size(), 1u);
        const WrittenMesh mesh = ReadMesh(bytes, report.objects[0]);
        // The loop below looks up texture coordinates by position corners, which needs one
        // coordinate for each position.
        ASSERT_EQ(mesh.texCoords.size(), mesh.positions.size()) << mapping;
        float uLow = 1e9f, uHigh = -1e9f;
        for (std::size_t t = 0; t < mesh.corners.size(); t += 3) {
            // Around the ring one side covers about 1/12 of the picture. Were the shared edge
            // given a single u, the closing side would run from 11/12 back to 0, a spread of about
            // 0.92, which the limit of 0.5 catches.
            float low = 1e9f, high = -1e9f;
            for (int k = 0; k < 3; ++k) {
                const Vector3& uv = mesh.texCoords[mesh.corners[t + k]];
                EXPECT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y));
                low = std::min(low, uv.x);
                high = std::max(high, uv.x);
            }
            // No triangle reads the picture across its whole width (a seam).
            EXPECT_LT(high - low, 0.5f) << "mapping " << mapping << ", triangle " << t / 3;
            uLow = std::min(uLow, low);
            uHigh = std::max(uHigh, high);
        }
        // Without this, coordinates that are all equal would pass the seam check with a spread of
        // 0.
        EXPECT_GT(uHigh - uLow, 0.4f) << "mapping " << mapping << " lays the picture on one spot";
        // The object keeps its mesh's middle as its pivot.
        EXPECT_NEAR(report.objects[0].designatedPositions[0].z, 0.5f, 1e-6f) << mapping;
    }
}

TEST_F(ModelSceneTest, PlacementOptionsTurnMoveAndFlipTheModel)
{
    // One STL triangle facing +z in a z-up model.
    dir.Write("tri.stl",
              "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
              "endfacet\nendsolid t\n");
    options.modelFileName = dir.File("tri.stl");
    options.upAxis = 'z';
    // The options outlive each round, so every case sets the turn, the move and the flip, if only
    // back to nothing. Turning comes before moving: (1, 0, 0) turns to (0, 1, 0) and moves to (10,
    // 1, 0), while the other order would give (0, 11, 0).
    const struct {
        const char* what;
        float rotateZ;
        Vector3 translate;
        bool flip;
        Vector3 second;  // where (1, 0, 0) lands
        float normalZ;
    } cases[] = {
        {"as it is", 0, {}, false, {1, 0, 0}, 1},
        {"a quarter turn about z", 90, {}, false, {0, 1, 0}, 1},
        {"moved", 0, {10, 20, 30}, false, {11, 20, 30}, 1},
        {"turned, then moved", 90, {10, 0, 0}, false, {10, 1, 0}, 1},
        {"faces flipped", 0, {}, true, {1, 0, 0}, -1},
    };
    for (const auto& c : cases) {
        options.rotateDegrees[2] = c.rotateZ;
        options.translate = c.translate;
        options.flipWinding = c.flip;
        ASSERT_TRUE(ImportModel(options, result)) << c.what;
        const std::string bytes = dir.Read("model.bin");
        const InfoReport report = InspectGeometry(bytes);
        ASSERT_EQ(report.objects.size(), 1u);
        const WrittenMesh mesh = ReadMesh(bytes, report.objects[0]);
        ASSERT_EQ(mesh.corners.size(), 3u);
        // Compared with ==, so a quarter turn must land on 0 itself and not on the tiny remainder
        // a floating-point cosine of 90 degrees leaves. All positions are searched, as their order
        // in the file is not part of the test.
        bool found = false;
        for (const Vector3& p : mesh.positions)
            found = found || (p.x == c.second.x && p.y == c.second.y && p.z == c.second.z);
        EXPECT_TRUE(found) << c.what;
        const Vector3 &a = mesh.positions[mesh.corners[0]], &b = mesh.positions[mesh.corners[1]],
                      &d = mesh.positions[mesh.corners[2]];
        // The z part of the cross product of two sides, positive when the corners run
        // counter-clockwise seen from +z. Unflipped it is 1 * 1 - 0 * 0 = 1; flipped it is -1, and
        // times normalZ = -1 it is positive again.
        const float nz = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
        EXPECT_GT(nz * c.normalZ, 0.0f) << c.what;
        // The result's bounds leave the designated vertices out.
        EXPECT_FLOAT_EQ(result.boundsHigh.z - result.boundsLow.z, 0.0f) << c.what;
    }
}

// A number is added before the extension until neither name contains the other, whichever was
// there first: duck.diffuse.tga lies inside bigduck.diffuse.tga, so the newcomer becomes diffuse1
// in both orders. For rgbmap the dot goes instead, since duck.rgbmap.tga would hold ".rgb".
TEST(TextureNameTest, NoNameContainsAnotherOrReadsAsTheWrongKind)
{
    // The program shares a loaded picture with any later entry whose name
    // contains its name, and reads any name holding ".rgb" as an SGI file.
    const struct {
        const char* prefix;
        const char* base;
        std::vector<std::string> taken;
        const char* chosen;
    } cases[] = {
        {"duck", "diffuse", {}, "duck.diffuse.tga"},
        {"duck", "diffuse", {"bigduck.diffuse.tga"}, "duck.diffuse1.tga"},
        {"bigduck", "diffuse", {"duck.diffuse.tga"}, "bigduck.diffuse1.tga"},
        {"duck", "diffuse", {"duck.diffuse.tga", "duck.diffuse1.tga"}, "duck.diffuse2.tga"},
        {"duck", "rgbmap", {}, "duckrgbmap.tga"},
        {"duck", "", {}, "duck.texture.tga"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseTextureName(c.prefix, c.base, c.taken), c.chosen) << c.prefix << " " << c.base;
}

}  // namespace
