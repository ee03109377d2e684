#include "ExampleScenes.h"

#include <cstdio>
#include <sys/stat.h>

#include "ImageFiles.h"
#include "KeywordEntry.h"
#include "PlayerObjects.h"
#include "base/AttributeKeywords.h"
#include "base/SettingsKeywords.h"

using namespace ExampleLayout;

namespace {

const char kFloorTexture[] = "floor.tga";
const char kWallTexture[] = "wall.rgb";
const char kGeometryFileName[] = "level.bin";
constexpr int kTextureSize = 64;
constexpr float kFloorTile = 8.0f;
constexpr float kWallTile = 6.0f;
constexpr float kFloorCell = 2.5f;
// Group numbers: each player's body drives its camera in the group of the
// player's own number; the lift's group comes after them.
constexpr int kLiftGroup = 5;
// Bodies are made up here, out of sight, and the spawn points move them in.
constexpr float kStorageHeight = 60.0f;
// A body is placed this much above the floor, so it starts free of it.
constexpr float kSpawnClearance = 0.05f;

const Vector3 kWhite(1.0f, 1.0f, 1.0f);

// Sun from above and behind the spawn, and the lamp's warm point light.
const std::string kSunLight = KeywordEntry(
    kKeywordLight, {0.1, 0.1, 0.12, 1, 0.35, 0.35, 0.35, 1, 0, 0, 0, 1, 0.3, 0.6, 1, 0, 0, 0, -1, 0, 180, 1, 0, 0});
const std::string kLampLight = KeywordEntry(
    kKeywordLight, {0, 0, 0, 1, 1, 0.75, 0.35, 1, 0, 0, 0, 1, -20, -20, 9.5, 1, 0, 0, -1, 0, 180, 0.3, 0.08, 0});

MeshObject Box(const char* name, Vector3 low, Vector3 high, Vector3 colour, const char* texture = nullptr,
               float tile = 0.0f)
{
    MeshObject object;
    object.name = name;
    object.AddBox(low, high, colour, tile);
    if (texture != nullptr)
        object.attributes.push_back(KeywordEntry(kKeywordTexture, {texture}));
    return object;
}

// A wedge from the upper floor's edge down to the lower floor: a sloped top
// and two upright sides; its back stands against the cliff.
MeshObject Ramp()
{
    const float x0 = -14.0f, x1 = -4.0f, yTop = -30.0f, yBottom = -50.0f;
    const float zTop = kUpperFloorTop, zBottom = kLowerFloorTop;
    const Vector3 colour(0.85f, 0.75f, 0.6f);
    MeshObject ramp;
    ramp.name = "Ramp";
    // Seen from above the slope faces up and towards -y.
    ramp.AddQuad({x1, yTop, zTop}, {x0, yTop, zTop}, {x0, yBottom, zBottom}, {x1, yBottom, zBottom}, colour,
                 kFloorTile);
    for (float x : {x0, x1}) {
        const int32_t a = ramp.AddVertex({x, yTop, zTop}, colour, {0.0f, 1.25f, 0.0f});
        const int32_t b = ramp.AddVertex({x, yTop, zBottom}, colour, {0.0f, 0.0f, 0.0f});
        const int32_t c = ramp.AddVertex({x, yBottom, zBottom}, colour, {2.5f, 0.0f, 0.0f});
        if (x == x0)
            ramp.AddTriangle(a, b, c);  // faces -x
        else
            ramp.AddTriangle(a, c, b);  // faces +x
    }
    ramp.attributes.push_back(KeywordEntry(kKeywordTexture, {kFloorTexture}));
    return ramp;
}

void AddPlayer(SceneDescription& scene, int player, float spawnX, float spawnY)
{
    const Vector3 centre(0.0f, 10.0f * player, kStorageHeight);
    MeshObject body;
    const Vector3 bodyColour = player == 0 ? Vector3(0.9f, 0.5f, 0.1f) : Vector3(0.2f, 0.6f, 0.9f);
    // Narrow and below the eye, so the player's own view does not see it.
    body.AddBox({centre.x - 0.6f, centre.y - 0.6f, centre.z - kBodyHalfHeight},
                {centre.x + 0.6f, centre.y + 0.6f, centre.z + 2.0f}, bodyColour);
    // A dark visor on the side the player walks towards (-y).
    body.AddBox({centre.x - 0.5f, centre.y - 0.7f, centre.z + 0.8f},
                {centre.x + 0.5f, centre.y - 0.6f, centre.z + 1.6f}, Vector3(0.1f, 0.1f, 0.1f));
    const Vector3 spawn(spawnX, spawnY, kUpperFloorTop + kBodyHalfHeight + kSpawnClearance);
    AddPlayerObjects(scene, player, body, centre, kEyeAboveCentre, spawn);
}

std::vector<MeshTrackStep> LiftTrack()
{
    std::vector<MeshTrackStep> track;
    for (int i = 0; i < 2 * kLiftSteps; ++i) {
        MeshTrackStep step;
        step.translation = Vector3(0.0f, 0.0f, i < kLiftSteps ? kLiftRisePerStep : -kLiftRisePerStep);
        track.push_back(step);
    }
    return track;
}

void AddLift(SceneDescription& scene, int driverPlayer)
{
    // The driver is a body without weight that no one bumps into: the lift's
    // player walks it, which selects its track, and the group steps the deck
    // and the crate riding on it along their tracks.
    MeshObject driver = MarkerObject("LiftDriver", {}, Vector3(11.0f, -36.0f, -15.0f));
    driver.attributes = {KeywordEntry(kKeywordPhysics, {0, 0, 0}),
                         KeywordEntry(kKeywordCollider),
                         KeywordEntry(kKeywordNoCollider),
                         KeywordEntry(kKeywordInvisible),
                         KeywordEntry(kKeywordPlayerObject, {driverPlayer}),
                         KeywordEntry(kKeywordGroupParent, {kLiftGroup})};
    scene.objects.push_back(driver);

    MeshObject deck = Box("Lift", {6.0f, -41.0f, -10.2f}, {16.0f, -31.0f, -9.8f}, Vector3(0.9f, 0.8f, 0.2f));
    deck.texCoords.clear();
    deck.tracks.push_back(LiftTrack());
    deck.attributes.push_back(KeywordEntry(kKeywordGroupMember, {kLiftGroup}));
    scene.objects.push_back(deck);

    MeshObject crate =
        Box("LiftCrate", {9.0f, -38.0f, -9.8f}, {13.0f, -34.0f, -7.8f}, Vector3(0.6f, 0.4f, 0.2f), kWallTexture, 4.0f);
    crate.tracks.push_back(LiftTrack());
    crate.attributes.push_back(KeywordEntry(kKeywordGroupMember, {kLiftGroup}));
    scene.objects.push_back(crate);
}

Picture FloorPicture()
{
    Picture p;
    p.width = p.height = kTextureSize;
    p.channels = 3;
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            const bool line = x % 32 == 0 || y % 32 == 0;
            const bool dark = ((x / 16) + (y / 16)) % 2 == 1;
            const uint8_t v = line ? 90 : dark ? 170 : 215;
            p.pixels.insert(p.pixels.end(),
                            {v, static_cast<uint8_t>(v + (line ? 0 : 20) > 255 ? 255 : v + (line ? 0 : 20)), v});
        }
    }
    return p;
}

Picture WallPicture()
{
    Picture p;
    p.width = p.height = kTextureSize;
    p.channels = 3;
    for (int y = 0; y < kTextureSize; ++y) {
        const int row = y / 16;
        for (int x = 0; x < kTextureSize; ++x) {
            const int shifted = (x + (row % 2) * 16) % 32;
            const bool mortar = y % 16 < 2 || shifted < 2;
            if (mortar)
                p.pixels.insert(p.pixels.end(), {200, 200, 195});
            else
                p.pixels.insert(p.pixels.end(), {static_cast<uint8_t>(160 + (x * 7 + row * 13) % 30), 75, 55});
        }
    }
    return p;
}

// A folder that is there already is fine.
void MakeFolder(const std::string& folder)
{
#ifdef _WIN32
    mkdir(folder.c_str());
#else
    mkdir(folder.c_str(), 0755);
#endif
}

bool WriteExample(const std::string& folder, const std::string& settings, int playerCount)
{
    MakeFolder(folder);
    SceneDescription scene = ExampleScene(playerCount);
    MakeObjectNamesSafe(scene);
    const std::string geometry = folder + "/" + kGeometryFileName;
    return WriteFileBytes(folder + "/settings.atr", settings) && WriteFileBytes(geometry, EncodeGeometry(scene)) &&
           WriteFileBytes(AttributeFileNameFor(geometry), EncodeAttributes(scene, true)) &&
           WriteFileBytes(folder + "/" + kFloorTexture, EncodeTga(FloorPicture())) &&
           WriteFileBytes(folder + "/" + kWallTexture, EncodeSgi(WallPicture()));
}

}  // namespace

SceneDescription ExampleScene(int playerCount)
{
    SceneDescription scene;
    scene.globals = {kSunLight, kLampLight};
    const Vector3 floorColour(0.8f, 0.85f, 0.75f);
    const Vector3 wallColour(1.0f, 1.0f, 1.0f);
    // The floors are fine grids, so the lamp's light falls on them in a pool;
    // the upper floor's edge is a cliff down to the lower one, turned to the
    // lower floor (-y), the side it is seen from.
    MeshObject floor;
    floor.name = "Floor";
    floor.AddFloorGrid(-30, -30, 20, 30, kUpperFloorTop, kFloorCell, floorColour, kFloorTile);
    floor.AddQuad({-30, -30, kLowerFloorTop}, {20, -30, kLowerFloorTop}, {20, -30, kUpperFloorTop},
                  {-30, -30, kUpperFloorTop}, floorColour, kFloorTile);
    floor.attributes.push_back(KeywordEntry(kKeywordTexture, {kFloorTexture}));
    scene.objects.push_back(floor);
    MeshObject lowerFloor;
    lowerFloor.name = "LowerFloor";
    lowerFloor.AddFloorGrid(-30, -80, 20, -30, kLowerFloorTop, kFloorCell, Vector3(0.7f, 0.75f, 0.8f), kFloorTile);
    lowerFloor.attributes.push_back(KeywordEntry(kKeywordTexture, {kFloorTexture}));
    scene.objects.push_back(lowerFloor);
    scene.objects.push_back(Box("WallWest", {-31, -81, -11}, {-30, 31, 15}, wallColour, kWallTexture, kWallTile));
    scene.objects.push_back(Box("WallEast", {20, -81, -11}, {21, 31, 15}, wallColour, kWallTexture, kWallTile));
    scene.objects.push_back(Box("WallNorth", {-30, 30, -11}, {20, 31, 15}, wallColour, kWallTexture, kWallTile));
    scene.objects.push_back(Box("WallSouth", {-30, -81, -11}, {20, -80, 15}, wallColour, kWallTexture, kWallTile));
    // A short wall to the left of the way from the spawn to the billboards.
    scene.objects.push_back(Box("InnerWall", {6, -20, 0}, {8, 8, 12}, wallColour, kWallTexture, kWallTile));
    scene.objects.push_back(Ramp());

    for (MeshObject obstacle : {Box("Crate", {-16, -4, 0}, {-12, 0, 3}, Vector3(0.7f, 0.5f, 0.3f), kWallTexture, 4.0f),
                                Box("Pillar", {-24, 8, 0}, {-20, 12, 15}, Vector3(0.6f, 0.6f, 0.65f)),
                                Box("Block", {-6, -62, -10}, {2, -56, -6}, Vector3(0.5f, 0.7f, 0.5f))}) {
        if (obstacle.attributes.empty())
            obstacle.texCoords.clear();
        scene.objects.push_back(obstacle);
    }

    MeshObject post = Box("LampPost", {-20.3f, -20.3f, 0}, {-19.7f, -19.7f, 10}, Vector3(0.25f, 0.25f, 0.25f));
    post.texCoords.clear();
    scene.objects.push_back(post);
    MeshObject head = Box("LampHead", {-21, -21, 10}, {-19, -19, 11}, Vector3(1.0f, 0.95f, 0.6f));
    head.texCoords.clear();
    scene.objects.push_back(head);

    // Stops anyone walking off the upper floor's west corner; the red strip
    // at its foot is the only sign of it.
    MeshObject invisible = Box("InvisibleWall", {-30, -24.5f, 0}, {-14, -24, 12}, kWhite);
    invisible.texCoords.clear();
    invisible.attributes.push_back(KeywordEntry(kKeywordInvisible));
    scene.objects.push_back(invisible);
    MeshObject strip = Box("InvisibleWallMark", {-30, -24.6f, 0}, {-14, -23.9f, 0.02f}, Vector3(0.9f, 0.1f, 0.1f));
    strip.texCoords.clear();
    strip.attributes.push_back(KeywordEntry(kKeywordNoCollider));
    scene.objects.push_back(strip);

    AddPlayer(scene, 0, kSpawnX, kSpawnY);
    if (playerCount > 1)
        AddPlayer(scene, 1, kSecondSpawnX, kSecondSpawnY);
    AddLift(scene, playerCount);
    return scene;
}

std::string DemoSettings()
{
    // Player 1 is the lift: no view, and only the L key does anything.
    return KeywordLine(kKeywordResolution, {800, 600, 32}) + KeywordLine(kKeywordFrameRateLimit, {60}) +
           KeywordLine(kKeywordPlayerCount, {2}) + KeywordLine(kKeywordPlayerViewport, {0, 0, 0, 800, 600}) +
           KeywordLine(kKeywordPlayerHeadLimit, {0, 0.3}) + KeywordLine(kKeywordPlayerViewport, {1, 0, 0, 0, 0}) +
           KeywordLine(kKeywordPlayerKeyboardControls, {1, 0, 0, 0, 0, kLiftKey, 0, 0, 0}) +
           KeywordLine(kKeywordLoadMesh, {kGeometryFileName}) + "}\n";
}

std::string SplitScreenSettings()
{
    // Player 0 on the arrow keys in the left half, player 1 on the mouse in
    // the right half, player 2 the lift.
    return KeywordLine(kKeywordResolution, {800, 300, 32}) + KeywordLine(kKeywordFrameRateLimit, {60}) +
           KeywordLine(kKeywordPlayerCount, {3}) + KeywordLine(kKeywordPlayerViewport, {0, 0, 0, 400, 300}) +
           KeywordLine(kKeywordPlayerViewport, {1, 400, 0, 400, 300}) + KeywordLine(kKeywordPlayerController, {1, 1}) +
           KeywordLine(kKeywordPlayerHeadLimit, {0, 0.3}) + KeywordLine(kKeywordPlayerHeadLimit, {1, 0.3}) +
           KeywordLine(kKeywordMouseSensitivity, {0.01}) + KeywordLine(kKeywordPlayerViewport, {2, 0, 0, 0, 0}) +
           KeywordLine(kKeywordPlayerKeyboardControls, {2, 0, 0, 0, 0, kLiftKey, 0, 0, 0}) +
           KeywordLine(kKeywordLoadMesh, {kGeometryFileName}) + "}\n";
}

bool WriteExamples(const std::string& folder)
{
    MakeFolder(folder);
    return WriteExample(folder + "/demo", DemoSettings(), 1) &&
           WriteExample(folder + "/splitscreen", SplitScreenSettings(), 2);
}
