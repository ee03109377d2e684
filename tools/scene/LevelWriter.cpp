#include "LevelWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>

#include "OutputFolder.h"
#include "SceneWriter.h"
#include "WrittenStamp.h"
#include "scene/GeometryFile.h"

namespace {

constexpr int kWindowWidth = 800, kWindowHeight = 600;
constexpr float kEyeAboveCentre = 3.5f;
// A surface whose normal rises at least this much (slopes up to 60 degrees)
// can be stood on; one whose normal sinks as much faces down.
constexpr double kFloorNormalZ = 0.5;
constexpr double kInsideTolerance = 1e-9;
constexpr float kLeastFarPlane = 500.0f;

struct Surface {
    Vector3 a, b, c;
    int file = 0;
    std::string object;
    int component = -1;
};

double NormalZ(const Surface& s)
{
    const double ux = double(s.b.x) - s.a.x, uy = double(s.b.y) - s.a.y, uz = double(s.b.z) - s.a.z;
    const double vx = double(s.c.x) - s.a.x, vy = double(s.c.y) - s.a.y, vz = double(s.c.z) - s.a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    return length > 0.0 ? nz / length : 0.0;
}

double Area(const Surface& s)
{
    const double ux = double(s.b.x) - s.a.x, uy = double(s.b.y) - s.a.y, uz = double(s.b.z) - s.a.z;
    const double vx = double(s.c.x) - s.a.x, vy = double(s.c.y) - s.a.y, vz = double(s.c.z) - s.a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    return std::sqrt(nx * nx + ny * ny + nz * nz) / 2.0;
}

// The height of the triangle's plane over (x, y), when the point lies over it.
bool HeightAt(const Surface& s, double x, double y, double& z)
{
    const double d = (double(s.b.y) - s.c.y) * (double(s.a.x) - s.c.x) + (double(s.c.x) - s.b.x) * (double(s.a.y) - s.c.y);
    if (std::fabs(d) < 1e-12)
        return false;
    const double l1 = ((double(s.b.y) - s.c.y) * (x - s.c.x) + (double(s.c.x) - s.b.x) * (y - s.c.y)) / d;
    const double l2 = ((double(s.c.y) - s.a.y) * (x - s.c.x) + (double(s.a.x) - s.c.x) * (y - s.c.y)) / d;
    const double l3 = 1.0 - l1 - l2;
    if (l1 < -kInsideTolerance || l2 < -kInsideTolerance || l3 < -kInsideTolerance)
        return false;
    z = l1 * s.a.z + l2 * s.b.z + l3 * s.c.z;
    return true;
}

// The triangles of a geometry file the loader accepts, designated vertices
// aside; surfaces of connected triangles share a component number.
void ReadSurfaces(const std::string& bytes, int file, std::vector<Surface>& out, int& components, Vector3& low,
                  Vector3& high, bool& anyVertex)
{
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t at = 4;
    const int32_t objects = GeometryInt(data);
    for (int32_t k = 0; k < objects; ++k) {
        const unsigned char* header = data + at;
        const std::string name = GeometryObjectName(header);
        const int32_t vertices = GeometryInt(header + 50), triangles = GeometryInt(header + 54);
        const int32_t texCoords = GeometryInt(header + 78), texTriangles = GeometryInt(header + 82),
                      tracks = GeometryInt(header + 86);
        int32_t designated[5];
        for (int i = 0; i < 5; ++i)
            designated[i] = GeometryInt(header + 58 + 4 * i);
        at += kGeometryObjectHeaderBytes;
        const unsigned char* positions = data + at;
        at += kGeometryTripleBytes * std::size_t(vertices);
        const unsigned char* corners = data + at;
        at += kGeometryTripleBytes * (std::size_t(triangles) + std::size_t(texCoords) + std::size_t(texTriangles) +
                                      std::size_t(vertices));
        for (int32_t j = 0; j < tracks; ++j) {
            const int32_t steps = GeometryInt(data + at);
            at += 4 + kGeometryStepBytes * std::size_t(steps);
        }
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
            if (idx[0] < 0 || idx[1] < 0 || idx[2] < 0 || idx[0] >= vertices || idx[1] >= vertices || idx[2] >= vertices)
                continue;
            Surface s{position(idx[0]), position(idx[1]), position(idx[2]), file, name, idx[0]};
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

// A marker object: points and no triangles, never drawn or met.
MeshObject Marker(const std::string& name, const std::vector<Vector3>& points, const Vector3& centre)
{
    MeshObject object;
    object.name = name;
    for (const Vector3& p : points)
        object.AddVertex(p, Vector3(1, 1, 1));
    object.texCoords.clear();
    object.centre = centre;
    object.attributes = {"*NOCOLLIDER", "*INVISIBLE"};
    return object;
}

void AddPlayer(SceneDescription& scene, int player, const Vector3& centre)
{
    const std::string p = std::to_string(player);
    const std::string suffix = player == 0 ? std::string() : std::to_string(player + 1);
    MeshObject body;
    body.name = "Player" + suffix;
    body.AddBox({centre.x - 0.6f, centre.y - 0.6f, centre.z - kLevelBodyHalfHeight},
                {centre.x + 0.6f, centre.y + 0.6f, centre.z + 2.0f}, Vector3(0.9f, 0.5f, 0.1f));
    body.texCoords.clear();
    body.centre = centre;
    body.attributes = {"*PLAYEROBJECT " + p, "*PHYSICS 1 0 0.5", "*COLLIDER", "*GROUPPARENT " + p, "*INVISIBLE"};
    scene.objects.push_back(body);

    // The camera looks the way the body walks (-y), a little down.
    const Vector3 eye(centre.x, centre.y, centre.z + kEyeAboveCentre);
    const Vector3 target(eye.x, eye.y - 10.0f, eye.z - 1.5f);
    MeshObject camera = Marker("Player" + suffix + "Camera", {eye, target}, eye);
    camera.attributes.push_back("*CAMERAOBJECT " + p + " 0 1");
    camera.attributes.push_back("*GROUPMEMBER " + p);
    scene.objects.push_back(camera);

    MeshObject spawn = Marker("Player" + suffix + "Spawn", {centre}, centre);
    spawn.attributes.push_back("*PLAYERSPAWNPOINT " + p);
    scene.objects.push_back(spawn);
}

bool Fail(const std::string& folder, const std::string& why)
{
    std::fprintf(stderr, "%s: %s; nothing was written\n", folder.c_str(), why.c_str());
    return false;
}

}  // namespace

bool WriteLevel(const LevelOptions& options, LevelResult& result)
{
    const std::string folder = options.folder.empty() || options.folder.back() == '/' ? options.folder : options.folder + "/";
    const std::string shown = options.folder.empty() ? "." : options.folder;
    if (options.players < 1 || options.players > kLargestLevelPlayers)
        return Fail(shown, "a level has 1 to " + std::to_string(kLargestLevelPlayers) + " players");
    std::vector<LevelController> controllers = options.controllers;
    if (controllers.empty()) {
        controllers = {LevelController::Keyboard, LevelController::Mouse, LevelController::Joystick, LevelController::Joystick};
        controllers.resize(static_cast<std::size_t>(options.players));
    }
    if (static_cast<int>(controllers.size()) != options.players)
        return Fail(shown, "--controllers names " + std::to_string(controllers.size()) + " controllers for " +
                               std::to_string(options.players) + " players");

    const std::string playerAttributes = folder + "players.atr";
    if (!MayReplace(folder + "settings.atr", options.force) || !MayReplace(playerAttributes, options.force))
        return false;
    const OutputFolder contents = ReadOutputFolder(folder, kLevelPlayerScene);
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
            std::fprintf(stderr, "%s%s is left out: a settings file can only name files of letters, digits and dots; "
                                 "rename it and its attribute file\n", folder.c_str(), file.c_str());
    }
    if (geometryFiles.empty())
        return Fail(shown, "it holds no geometry file the program loads; import a model into it first");

    std::vector<Surface> surfaces;
    int components = 0;
    Vector3 low, high;
    bool anyVertex = false;
    for (std::size_t f = 0; f < geometryFiles.size(); ++f) {
        std::ifstream in(folder + geometryFiles[f], std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        ReadSurfaces(bytes.str(), static_cast<int>(f), surfaces, components, low, high, anyVertex);
    }
    bool anyUp = false, anyDown = false;
    for (const Surface& s : surfaces) {
        anyUp = anyUp || NormalZ(s) >= kFloorNormalZ;
        anyDown = anyDown || NormalZ(s) <= -kFloorNormalZ;
    }
    const std::string flipHint = "its faces point down: import that model again with --flip-winding";
    if (!anyUp)
        return Fail(shown, anyDown ? "no surface faces up to stand on; " + flipHint
                                   : "no surface of its geometry faces up, so there is no floor to stand on; if a model "
                                             "stands upright (made with z up, or on its side), import it again with --up z "
                                             "or turn it with --rotate-x 90");

    double spotX = options.spotX, spotY = options.spotY;
    if (!options.spotGiven) {
        // The middle of the largest up-facing surface, or of its largest
        // triangle where the middle falls outside it (a ring, an L).
        std::vector<double> area(static_cast<std::size_t>(components), 0.0), sx(area), sy(area);
        for (const Surface& s : surfaces) {
            if (NormalZ(s) < kFloorNormalZ)
                continue;
            const double a = Area(s);
            area[s.component] += a;
            sx[s.component] += a * (double(s.a.x) + s.b.x + s.c.x) / 3.0;
            sy[s.component] += a * (double(s.a.y) + s.b.y + s.c.y) / 3.0;
        }
        const int largest = static_cast<int>(std::max_element(area.begin(), area.end()) - area.begin());
        spotX = sx[largest] / area[largest];
        spotY = sy[largest] / area[largest];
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

    // Each player on the highest up-facing surface under its own place.
    const auto floorAt = [&](double x, double y, double& z, bool& downOnly) {
        bool found = false;
        downOnly = false;
        for (const Surface& s : surfaces) {
            double h;
            if (!HeightAt(s, x, y, h))
                continue;
            const double n = NormalZ(s);
            if (n >= kFloorNormalZ && (!found || h > z)) {
                z = h;
                found = true;
            } else if (n <= -kFloorNormalZ) {
                downOnly = true;
            }
        }
        downOnly = downOnly && !found;
        return found;
    };
    double mainZ = 0.0;
    bool downOnly = false;
    if (!floorAt(spotX, spotY, mainZ, downOnly))
        return Fail(shown, "there is no floor under (" + Number(spotX) + ", " + Number(spotY) + ")" +
                               (downOnly ? ": the surface there faces down; " + flipHint : ""));

    SceneDescription players;
    result = LevelResult();
    result.floorZ = static_cast<float>(mainZ);
    for (int p = 0; p < options.players; ++p) {
        const double x = spotX + (p - (options.players - 1) / 2.0) * kLevelPlayerSpacing;
        double z = mainZ;
        bool down;
        if (!floorAt(x, spotY, z, down))
            z = mainZ;
        const Vector3 centre(static_cast<float>(x), static_cast<float>(spotY),
                             static_cast<float>(z + kLevelBodyHalfHeight + kLevelSpawnGap));
        AddPlayer(players, p, centre);
        result.bodyCentres.push_back(centre);
    }
    MakeObjectNamesSafe(players, contents.objectNames);

    // The far plane reaches across the whole level.
    const double diagonal = std::sqrt((double(high.x) - low.x) * (double(high.x) - low.x) +
                                      (double(high.y) - low.y) * (double(high.y) - low.y) +
                                      (double(high.z) - low.z) * (double(high.z) - low.z));
    const double farPlane = std::max<double>(kLeastFarPlane, std::ceil(2.0 * diagonal));
    std::string settings = "*RESOLUTION " + std::to_string(kWindowWidth) + " " + std::to_string(kWindowHeight) +
                           " 32\n*FRAMERATELIMIT 60\n*FARCLIPPINGPLANE " + Number(farPlane) + "\n*PLAYERCOUNT " +
                           std::to_string(options.players) + "\n";
    bool mouse = false;
    for (int p = 0; p < options.players; ++p) {
        const int x = kWindowWidth * p / options.players;
        const int width = kWindowWidth * (p + 1) / options.players - x;
        const std::string n = std::to_string(p);
        settings += "*PLAYERVIEWPORT " + n + " " + std::to_string(x) + " 0 " + std::to_string(width) + " " +
                    std::to_string(kWindowHeight) + "\n";
        settings += "*PLAYERCONTROLLER " + n + " " + std::to_string(static_cast<int>(controllers[p])) + "\n";
        settings += "*PLAYERHEADLIMIT " + n + " 0.3\n";
        mouse = mouse || controllers[p] == LevelController::Mouse;
    }
    if (mouse)
        settings += "*MOUSESENSITIVITY 0.01\n";
    for (const std::string& file : geometryFiles) {
        settings += "*LOADMESH " + file + "\n";
        result.loaded.push_back(file);
    }
    settings += std::string("*LOADMESH ") + kLevelPlayerScene + "\n}\n";
    result.loaded.push_back(kLevelPlayerScene);

    return WriteFileBytes(folder + kLevelPlayerScene, EncodeGeometry(players)) &&
           WriteFileBytes(playerAttributes, StampedText(EncodeAttributes(players, true))) &&
           WriteFileBytes(folder + "settings.atr", StampedText(settings));
}
