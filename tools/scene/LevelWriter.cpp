#include "LevelWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "check/BodyFit.h"
#include "check/BodyFitIndex.h"
#include "KeywordEntry.h"
#include "OutputFolder.h"
#include "PlayerObjects.h"
#include "SceneWriter.h"
#include "WrittenStamp.h"
#include "base/AttributeKeywords.h"
#include "base/SettingsKeywords.h"
#include "platform/FileSystem.h"
#include "load/GeometryFile.h"

namespace {

constexpr int kWindowWidth = 800, kWindowHeight = 600;
constexpr float kEyeAboveCentre = 3.5f;
constexpr float kLeastFarPlane = 500.0f;
// Both from a direction (w 0), neither a spot.
const std::string kKeyLight = KeywordEntry(
    kKeywordLight, {0.25, 0.25, 0.25, 1, 0.6, 0.6, 0.6, 1, 0, 0, 0, 1, 0.3, -0.5, 1, 0, 0, 0, -1, 0, 180, 1, 0, 0});
const std::string kFillLight = KeywordEntry(
    kKeywordLight, {0, 0, 0, 1, 0.25, 0.25, 0.27, 1, 0, 0, 0, 1, -0.5, 0.6, 0.4, 0, 0, 0, -1, 0, 180, 1, 0, 0});
// Spots tried for a player beyond the first choice: the middles of the
// largest surfaces that face up, then a grid over each of the largest floors.
constexpr std::size_t kSpotsTried = 96;
constexpr int kGridSide = 7;
constexpr std::size_t kFloorsGridded = 3;

struct Surface : FitTriangle {
    int file = 0;
    std::string object;
    int component = -1;
};

double Area(const Surface& s)
{
    const double ux = double(s.b.x) - s.a.x, uy = double(s.b.y) - s.a.y, uz = double(s.b.z) - s.a.z;
    const double vx = double(s.c.x) - s.a.x, vy = double(s.c.y) - s.a.y, vz = double(s.c.z) - s.a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    return std::sqrt(nx * nx + ny * ny + nz * nz) / 2.0;
}

// The height of the triangle's plane over (x, y), when the point lies over it.
// The triangles of a geometry file the loader accepts, designated vertices
// aside; surfaces of connected triangles share a component number.
void ReadSurfaces(const std::string& path, int file, std::vector<Surface>& out, int& components, Vector3& low,
                  Vector3& high, bool& anyVertex)
{
    GeometryFileBytes bytes;
    GeometryFileLayout layout;
    GeometryFileFault fault;
    std::FILE* stream = OpenFile(path.c_str(), "rb");
    if (stream == nullptr)
        return;
    // The folder's refused files are left out already; the layout holds
    // only objects the walk accepted in any case.
    ReadGeometryFile(stream, bytes, layout, fault);
    std::fclose(stream);
    const unsigned char* data = bytes.data.get();
    for (const GeometryObjectLayout& object : layout.objects) {
        if (!object.complete)
            continue;
        const std::string& name = object.name;
        const int32_t vertices = object.vertexCount, triangles = object.triangleCount;
        const int32_t* designated = object.designated;
        const unsigned char* positions = data + object.verticesAt;
        const unsigned char* corners = data + object.trianglesAt;
        const auto position = [&](int32_t v) {
            const unsigned char* p = positions + kGeometryTripleBytes * std::size_t(v);
            return Vector3(GeometryFloat(p), GeometryFloat(p + 4), GeometryFloat(p + 8));
        };
        for (int32_t v = 0; v < vertices; ++v) {
            if (std::find(designated, designated + 5, v) != designated + 5)
                continue;
            const Vector3 p = position(v);
            low = anyVertex ? Vector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)) : p;
            high = anyVertex ? Vector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)) : p;
            anyVertex = true;
        }
        // Union-find over the object's vertices joins triangles into surfaces.
        std::vector<int32_t> parent(static_cast<std::size_t>(vertices));
        std::iota(parent.begin(), parent.end(), 0);
        const auto root = [&](int32_t v) {
            while (parent[v] != v)
                v = parent[v] = parent[parent[v]];
            return v;
        };
        const std::size_t first = out.size();
        for (int32_t t = 0; t < triangles; ++t) {
            int32_t idx[3];
            for (int i = 0; i < 3; ++i)
                idx[i] = GeometryInt(corners + kGeometryTripleBytes * std::size_t(t) + 4 * i);
            if (idx[0] < 0 || idx[1] < 0 || idx[2] < 0 || idx[0] >= vertices || idx[1] >= vertices ||
                idx[2] >= vertices)
                continue;
            Surface s;
            s.a = position(idx[0]);
            s.b = position(idx[1]);
            s.c = position(idx[2]);
            s.file = file;
            s.object = name;
            s.component = idx[0];
            if (NormalZ(s) >= kFloorNormalZ) {
                parent[root(idx[1])] = root(idx[0]);
                parent[root(idx[2])] = root(idx[0]);
            }
            out.push_back(s);
        }
        std::vector<int> numbers(static_cast<std::size_t>(vertices), -1);
        for (std::size_t i = first; i < out.size(); ++i) {
            int& number = numbers[root(out[i].component)];
            if (number < 0)
                number = components++;
            out[i].component = number;
        }
    }
}

std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void AddPlayer(SceneDescription& scene, int player, const Vector3& centre)
{
    MeshObject body;
    body.AddBox({centre.x - 0.6f, centre.y - 0.6f, centre.z - kLevelBodyHalfHeight},
                {centre.x + 0.6f, centre.y + 0.6f, centre.z + 2.0f}, Vector3(0.9f, 0.5f, 0.1f));
    body.attributes = {KeywordEntry(kKeywordInvisible)};
    AddPlayerObjects(scene, player, body, centre, kEyeAboveCentre, centre);
}

// Returns false so that a caller can report and leave in one statement. The message promises that
// nothing was written, so it may be used only before the first WriteFileBytes.
bool Fail(const std::string& folder, const std::string& why)
{
    std::fprintf(stderr, "%s: %s; nothing was written\n", folder.c_str(), why.c_str());
    return false;
}

// The floors of a level: per component of connected surfaces facing up,
// their area, their area-weighted middle's sums and their extent along x and y.
struct Floors {
    std::vector<double> area, sumX, sumY;
    std::vector<Vector3> low, high;  // z unused
    std::vector<bool> any;
    int largest = 0;  // the one of the greatest area
};

Floors FloorsOf(const std::vector<Surface>& surfaces, int components)
{
    Floors f;
    const std::size_t n = static_cast<std::size_t>(components);
    f.area.assign(n, 0.0);
    f.sumX.assign(n, 0.0);
    f.sumY.assign(n, 0.0);
    f.low.resize(n);
    f.high.resize(n);
    f.any.assign(n, false);
    for (const Surface& s : surfaces) {
        if (NormalZ(s) < kFloorNormalZ)
            continue;
        const std::size_t c = static_cast<std::size_t>(s.component);
        const double a = Area(s);
        f.area[c] += a;
        f.sumX[c] += a * (double(s.a.x) + s.b.x + s.c.x) / 3.0;
        f.sumY[c] += a * (double(s.a.y) + s.b.y + s.c.y) / 3.0;
        for (const Vector3& v : {s.a, s.b, s.c}) {
            f.low[c] = f.any[c] ? Vector3(std::min(f.low[c].x, v.x), std::min(f.low[c].y, v.y), 0) : v;
            f.high[c] = f.any[c] ? Vector3(std::max(f.high[c].x, v.x), std::max(f.high[c].y, v.y), 0) : v;
            f.any[c] = true;
        }
    }
    f.largest = static_cast<int>(std::max_element(f.area.begin(), f.area.end()) - f.area.begin());
    return f;
}

// The middles of the largest surfaces that face up, then a grid over each
// of the largest floors: where else a body may be put.
std::vector<std::pair<double, double>> OtherSpots(const std::vector<Surface>& surfaces, const Floors& floors)
{
    std::vector<const Surface*> up;
    for (const Surface& s : surfaces)
        if (NormalZ(s) >= kFloorNormalZ)
            up.push_back(&s);
    std::stable_sort(up.begin(), up.end(), [](const Surface* a, const Surface* b) { return Area(*a) > Area(*b); });
    std::vector<std::pair<double, double>> spots;
    const std::size_t gridded = std::min(kFloorsGridded, floors.area.size());
    // The grids of two or more floors alone pass the spots tried; then every
    // surface that faces up has its middle tried as well.
    const std::size_t gridSpots = gridded * kGridSide * kGridSide;
    const std::size_t middles = gridSpots < kSpotsTried ? kSpotsTried - gridSpots : up.size();
    for (std::size_t k = 0; k < up.size() && k < middles; ++k)
        spots.emplace_back((double(up[k]->a.x) + up[k]->b.x + up[k]->c.x) / 3.0,
                           (double(up[k]->a.y) + up[k]->b.y + up[k]->c.y) / 3.0);
    std::vector<std::size_t> order(floors.area.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return floors.area[a] > floors.area[b]; });
    for (std::size_t k = 0; k < gridded; ++k) {
        const std::size_t c = order[k];
        if (!floors.any[c])
            continue;
        const Vector3 low = floors.low[c], high = floors.high[c];
        for (int i = 0; i < kGridSide; ++i)
            for (int j = 0; j < kGridSide; ++j)
                spots.emplace_back(low.x + (high.x - low.x) * (i + 0.5) / kGridSide,
                                   low.y + (high.y - low.y) * (j + 0.5) / kGridSide);
    }
    return spots;
}

std::string BodySize() { return Number(2.0 * kLevelBodyRadius) + " x " + Number(2.0 * kLevelBodyRadius); }

// What a level with no room for a body anywhere should do.
std::string NoRoomAnywhere(const Floors& floors)
{
    // The extent of the largest floor.
    const std::size_t c = static_cast<std::size_t>(floors.largest);
    const double width = double(floors.high[c].x) - floors.low[c].x;
    const double depth = double(floors.high[c].y) - floors.low[c].y;
    const double need = 2.0 * kLevelBodyRadius / std::max(1e-6, std::min(width, depth));
    // The first of 2, 5, 10, 20, 50, ... that makes it wide enough.
    double scale = 1.0;
    for (double decade = 1.0; scale < need; decade *= 10.0)
        for (const double step : {2.0, 5.0, 10.0}) {
            scale = decade * step;
            if (scale >= need)
                break;
        }
    char size[96];
    std::snprintf(size, sizeof size, "%.2g x %.2g", width, depth);
    if (need > 1.0)
        return std::string("the largest floor is ") + size + ", smaller than the body (" + BodySize() +
               "): import with --scale " + Number(scale) + " or add a floor";
    return std::string("no floor facing up has room for the body (") + BodySize() + " across, " +
           Number(2.0 * kLevelBodyHalfHeight) +
           " high) on it, level under its whole footprint and clear of "
           "everything above: add a floor, or import with a larger --scale";
}

// Why a body does not fit at (x, y).
std::string WhyNoFit(BodyFit fit, const std::vector<Surface>& surfaces, double x, double y)
{
    switch (fit) {
    case BodyFit::NoFloor: {
        for (const Surface& s : surfaces) {
            double z;
            if (NormalZ(s) <= -kFloorNormalZ && HeightAt(s, x, y, z))
                return "there is no floor under it, and the surface there faces down: import that model again with "
                       "--flip-winding";
        }
        return "there is no floor under it";
    }
    case BodyFit::TooNarrow:
        return "the floor under it is smaller than the body (" + BodySize() +
               ") or not level under its footprint, "
               "so it would slide off: choose another --at";
    case BodyFit::Obstructed:
        return "something reaches into the body standing there (" + BodySize() + " across, " +
               Number(2.0 * kLevelBodyHalfHeight) + " high): choose another --at";
    case BodyFit::Fits: break;
    }
    return "";
}

// The controller of each player: those given, or by default keyboard, mouse,
// joystick, joystick. False after Fail when the count is not the players'.
bool ChooseControllers(const LevelOptions& options, const std::string& shown, std::vector<LevelController>& controllers)
{
    controllers = options.controllers;
    if (controllers.empty()) {
        controllers = {LevelController::Keyboard, LevelController::Mouse, LevelController::Joystick,
                       LevelController::Joystick};
        controllers.resize(static_cast<std::size_t>(options.players));
    }
    if (static_cast<int>(controllers.size()) != options.players)
        return Fail(shown, "--controllers names " + std::to_string(controllers.size()) + " controllers for " +
                               std::to_string(options.players) + " players");
    return true;
}

// The folder's geometry files that the settings can load, each left out one
// named on stderr with the reason.
std::vector<std::string> LoadableGeometryFiles(const std::string& folder, const OutputFolder& contents)
{
    for (const std::string& refused : contents.refusedGeometryFiles)
        std::fprintf(stderr, "%s%s is left out: the program would refuse it (korvel-scene info tells why)\n",
                     folder.c_str(), refused.c_str());
    std::vector<std::string> geometryFiles;
    for (const std::string& file : contents.geometryFiles) {
        // The settings reader takes a name as letters, digits, dots and
        // backslashes, and stops at anything else.
        const bool readable = std::all_of(file.begin(), file.end(), [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.';
        });
        if (readable)
            geometryFiles.push_back(file);
        else
            std::fprintf(stderr,
                         "%s%s is left out: a settings file can only name files of letters, digits and dots; "
                         "rename it and its attribute file\n",
                         folder.c_str(), file.c_str());
    }
    return geometryFiles;
}

// Every surface of the level's geometry files and the extent of their
// vertices.
struct LevelGeometry {
    std::vector<Surface> surfaces;
    int components = 0;
    Vector3 low, high;
    bool anyVertex = false;
};

LevelGeometry ReadLevelGeometry(const std::string& folder, const std::vector<std::string>& geometryFiles)
{
    LevelGeometry geometry;
    for (std::size_t f = 0; f < geometryFiles.size(); ++f)
        ReadSurfaces(folder + geometryFiles[f], static_cast<int>(f), geometry.surfaces, geometry.components,
                     geometry.low, geometry.high, geometry.anyVertex);
    return geometry;
}

// Why the level has nothing to stand on, or empty when a surface faces up.
std::string NoFloorReason(const std::vector<Surface>& surfaces)
{
    bool anyUp = false, anyDown = false;
    for (const Surface& s : surfaces) {
        anyUp = anyUp || NormalZ(s) >= kFloorNormalZ;
        anyDown = anyDown || NormalZ(s) <= -kFloorNormalZ;
    }
    if (anyUp)
        return std::string();
    const std::string flipHint = "its faces point down: import that model again with --flip-winding";
    return anyDown ? "no surface faces up to stand on; " + flipHint
                   : "no surface of its geometry faces up, so there is no floor to stand on; if a model "
                     "stands upright (made with z up, or on its side), import it again with --up z "
                     "or turn it with --rotate-x 90";
}

// The middle of the largest floor, or of its largest triangle where the
// middle falls outside it (a ring, an L).
void MiddleOfLargestFloor(const std::vector<Surface>& surfaces, const Floors& floors, double& spotX, double& spotY)
{
    const int largest = floors.largest;
    spotX = floors.sumX[largest] / floors.area[largest];
    spotY = floors.sumY[largest] / floors.area[largest];
    bool inside = false;
    const Surface* biggest = nullptr;
    for (const Surface& s : surfaces) {
        if (s.component != largest || NormalZ(s) < kFloorNormalZ)
            continue;
        double z;
        inside = inside || HeightAt(s, spotX, spotY, z);
        if (biggest == nullptr || Area(s) > Area(*biggest))
            biggest = &s;
    }
    if (!inside && biggest != nullptr) {
        spotX = (double(biggest->a.x) + biggest->b.x + biggest->c.x) / 3.0;
        spotY = (double(biggest->a.y) + biggest->b.y + biggest->c.y) / 3.0;
    }
}

// Where each player's body starts: first side by side under the spot, then,
// without a spot given, the row under the first other spot where it all
// fits, else each player wherever it fits apart from those placed before.
// False with the reason in why when a player fits nowhere.
bool PlaceBodies(const LevelOptions& options, const std::vector<Surface>& surfaces, const Floors& floors, double spotX,
                 double spotY, std::vector<Vector3>& centres, std::string& why)
{
    // Sorted once for every spot tried.
    const BodyFitIndex index(std::vector<FitTriangle>(surfaces.begin(), surfaces.end()));
    const Vector3 radii(kLevelBodyRadius, kLevelBodyRadius, kLevelBodyHalfHeight);
    const double anyHeight = HUGE_VAL;
    std::vector<std::pair<double, double>> spots;
    if (!options.spotGiven)
        spots = OtherSpots(surfaces, floors);
    const auto rowX = [&](double middle, int p) {
        return middle + (p - (options.players - 1) / 2.0) * kLevelPlayerSpacing;
    };
    centres.assign(static_cast<std::size_t>(options.players), Vector3());
    const auto fits = [&](double x, double y, int p) {
        return index.FitBody(x, y, anyHeight, radii, kLevelSpawnGap, centres[p]);
    };
    const auto rowFits = [&](double middleX, double middleY) {
        for (int p = 0; p < options.players; ++p)
            if (fits(rowX(middleX, p), middleY, p) != BodyFit::Fits)
                return false;
        return true;
    };
    bool row = rowFits(spotX, spotY);
    for (std::size_t k = 0; k < spots.size() && !row; ++k)
        row = rowFits(spots[k].first, spots[k].second);
    for (int p = 0; p < options.players && !row; ++p) {
        const auto apart = [&](double px, double py) {
            for (int q = 0; q < p; ++q)
                if (std::hypot(centres[q].x - px, centres[q].y - py) < kLevelPlayerSpacing - 1e-3)
                    return false;
            return true;
        };
        const double x = rowX(spotX, p);
        const BodyFit fit = fits(x, spotY, p);
        bool placed = fit == BodyFit::Fits && apart(x, spotY);
        for (std::size_t k = 0; k < spots.size() && !placed; ++k)
            placed =
                apart(spots[k].first, spots[k].second) && fits(spots[k].first, spots[k].second, p) == BodyFit::Fits;
        if (placed)
            continue;
        why = options.spotGiven ? "player " + std::to_string(p) + " does not fit at (" + Number(x) + ", " +
                                      Number(spotY) + "): " + WhyNoFit(fit, surfaces, x, spotY)
                                : "there is no room for player " + std::to_string(p) + ": " + NoRoomAnywhere(floors);
        return false;
    }
    return true;
}

// The player scene: the level's one set of lights, and each player's body,
// camera and spawn point, named apart from the objects of the level's files.
SceneDescription PlayerScene(const std::vector<Vector3>& centres, const std::set<std::string>& levelObjectNames)
{
    SceneDescription players;
    // A key light from above and in front, which also gives the ambient, and
    // a weaker fill from behind, together short of white on any surface.
    players.globals = {kKeyLight, kFillLight};
    for (std::size_t p = 0; p < centres.size(); ++p)
        AddPlayer(players, static_cast<int>(p), centres[p]);
    MakeObjectNamesSafe(players, levelObjectNames);
    return players;
}

// A far plane that reaches across the whole level.
double FarPlaneAcross(const Vector3& low, const Vector3& high)
{
    const double diagonal = std::sqrt((double(high.x) - low.x) * (double(high.x) - low.x) +
                                      (double(high.y) - low.y) * (double(high.y) - low.y) +
                                      (double(high.z) - low.z) * (double(high.z) - low.z));
    return std::max<double>(kLeastFarPlane, std::ceil(2.0 * diagonal));
}

// The settings: the window, the players' viewports side by side across it
// and their controllers, and every geometry file, the player scene last.
std::string LevelSettings(const std::vector<LevelController>& controllers, double farPlane,
                          const std::vector<std::string>& loaded)
{
    const int players = static_cast<int>(controllers.size());
    std::string settings =
        KeywordLine(kKeywordResolution, {kWindowWidth, kWindowHeight, 32}) + KeywordLine(kKeywordFrameRateLimit, {60}) +
        KeywordLine(kKeywordFarClippingPlane, {farPlane}) + KeywordLine(kKeywordPlayerCount, {players});
    bool mouse = false;
    for (int p = 0; p < players; ++p) {
        const int x = kWindowWidth * p / players;
        const int width = kWindowWidth * (p + 1) / players - x;
        settings += KeywordLine(kKeywordPlayerViewport, {p, x, 0, width, kWindowHeight});
        settings += KeywordLine(kKeywordPlayerController, {p, static_cast<int>(controllers[p])});
        settings += KeywordLine(kKeywordPlayerHeadLimit, {p, 0.3});
        mouse = mouse || controllers[p] == LevelController::Mouse;
    }
    if (mouse)
        settings += KeywordLine(kKeywordMouseSensitivity, {0.01});
    for (const std::string& file : loaded)
        settings += KeywordLine(kKeywordLoadMesh, {file});
    return settings + "}\n";
}

}  // namespace

bool WriteLevel(const LevelOptions& options, LevelResult& result)
{
    const std::string folder =
        options.folder.empty() || options.folder.back() == '/' ? options.folder : options.folder + "/";
    const std::string shown = options.folder.empty() ? "." : options.folder;
    if (options.players < 1 || options.players > kLargestLevelPlayers)
        return Fail(shown, "a level has 1 to " + std::to_string(kLargestLevelPlayers) + " players");
    std::vector<LevelController> controllers;
    if (!ChooseControllers(options, shown, controllers))
        return false;

    const std::string playerAttributes = folder + "players.atr";
    if (!MayReplace(folder + "settings.atr", options.force) || !MayReplace(playerAttributes, options.force))
        return false;
    const OutputFolder contents = ReadOutputFolder(folder, kLevelPlayerScene);
    const std::vector<std::string> geometryFiles = LoadableGeometryFiles(folder, contents);
    if (geometryFiles.empty())
        return Fail(shown, "it holds no geometry file the program loads; import a model into it first");

    const LevelGeometry geometry = ReadLevelGeometry(folder, geometryFiles);
    const std::string noFloor = NoFloorReason(geometry.surfaces);
    if (!noFloor.empty())
        return Fail(shown, noFloor);

    const Floors floors = FloorsOf(geometry.surfaces, geometry.components);
    double spotX = options.spotX, spotY = options.spotY;
    if (!options.spotGiven)
        MiddleOfLargestFloor(geometry.surfaces, floors, spotX, spotY);
    std::vector<Vector3> centres;
    std::string why;
    if (!PlaceBodies(options, geometry.surfaces, floors, spotX, spotY, centres, why))
        return Fail(shown, why);

    const SceneDescription players = PlayerScene(centres, contents.objectNames);
    result = LevelResult();
    result.floorZ = centres[0].z - kLevelBodyHalfHeight - kLevelSpawnGap;
    result.bodyCentres = centres;
    result.loaded = geometryFiles;
    result.loaded.push_back(kLevelPlayerScene);
    const std::string settings = LevelSettings(controllers, FarPlaneAcross(geometry.low, geometry.high), result.loaded);

    return WriteFileBytes(folder + kLevelPlayerScene, EncodeGeometry(players)) &&
           WriteFileBytes(playerAttributes, StampedText(EncodeAttributes(players, true))) &&
           WriteFileBytes(folder + "settings.atr", StampedText(settings));
}
