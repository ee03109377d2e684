// The collision-world and sweep-cell views, in GL 1.1 lines and points,
// drawn under the player's camera after its objects. The wireframe view is
// each renderer's own second pass (render/Scene_frame.cpp).
#include "platform/GLHeaders.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/Trigonometry.h"
#include "scene/Scene.h"

namespace {

constexpr int kRingSegments = 32;
constexpr float kContactPointPixels = 6.0f;
// A cell's square drawn this much inside its edges, so neighbours' lines
// stay apart, and this far above the viewing body's feet.
constexpr double kCellInsetWorld = 0.05;
constexpr double kCellLiftWorld = 0.05;
constexpr double kTwoPi = 6.283185307179586;
// The views' lines lie on the faces they outline; drawn at depths pulled
// this fraction towards the eye they win over those faces, and lose to
// anything clearly in front.
constexpr double kLineDepthFar = 0.9998;

void Vertex(Vector3 v) { glVertex3f(v.x, v.y, v.z); }

// Three edges of triangle t of the object as lines, inside glBegin(GL_LINES).
void TriangleEdges(const SceneObject& object, int32_t t)
{
    const int32_t count = object.VertexCount();
    int32_t v[3];
    for (int k = 0; k < 3; ++k) {
        v[k] = object.indices[3 * t + k];
        if (v[k] < 0 || v[k] >= count)
            return;
    }
    for (int k = 0; k < 3; ++k) {
        Vertex(object.vertices[v[k]]);
        Vertex(object.vertices[v[(k + 1) % 3]]);
    }
}

// A ring's points on the unit circle, made once rather than for every
// collider in every frame.
struct RingDirections {
    double cosine[kRingSegments];
    double sine[kRingSegments];

    RingDirections()
    {
        for (int s = 0; s < kRingSegments; ++s)
            Trigonometry::SineCosine(kTwoPi * s / kRingSegments, sine[s], cosine[s]);
    }
};

// The ellipsoid's three principal rings about its centre.
void Ellipsoid(Vector3 centre, Vector3 radii)
{
    static const RingDirections ring;
    for (int plane = 0; plane < 3; ++plane) {
        glBegin(GL_LINE_LOOP);
        for (int s = 0; s < kRingSegments; ++s) {
            const double c = ring.cosine[s];
            const double d = ring.sine[s];
            double x = 0.0, y = 0.0, z = 0.0;
            if (plane == 0) {
                x = c;
                y = d;
            } else if (plane == 1) {
                x = c;
                z = d;
            } else {
                y = c;
                z = d;
            }
            glVertex3d(centre.x + x * radii.x, centre.y + y * radii.y, centre.z + z * radii.z);
        }
        glEnd();
    }
}

// Triangles of the obstacle whose scaled bounds meet the sweep's path grown
// by the unit sphere: those its triangle loop could touch.
void SweptTriangles(const SceneObject& obstacle, const PhysicsTrace::Sweep& sweep)
{
    const Vector3 from = sweep.sourcePoint;
    const Vector3 to = sweep.sourcePoint + sweep.velocity;
    const double lo[3] = {std::min(from.x, to.x) - 1.0, std::min(from.y, to.y) - 1.0, std::min(from.z, to.z) - 1.0};
    const double hi[3] = {std::max(from.x, to.x) + 1.0, std::max(from.y, to.y) + 1.0, std::max(from.z, to.z) + 1.0};
    const int32_t count = obstacle.VertexCount();
    for (int32_t t = 0; t < obstacle.TriangleCount(); ++t) {
        double tlo[3] = {1e300, 1e300, 1e300}, thi[3] = {-1e300, -1e300, -1e300};
        bool valid = true;
        for (int k = 0; k < 3 && valid; ++k) {
            const int32_t v = obstacle.indices[3 * t + k];
            valid = v >= 0 && v < count;
            if (!valid)
                break;
            const Vector3 p = obstacle.vertices[v] / sweep.radii;
            const double c[3] = {p.x, p.y, p.z};
            for (int a = 0; a < 3; ++a) {
                tlo[a] = std::min(tlo[a], c[a]);
                thi[a] = std::max(thi[a], c[a]);
            }
        }
        if (!valid || tlo[0] > hi[0] || thi[0] < lo[0] || tlo[1] > hi[1] || thi[1] < lo[1] || tlo[2] > hi[2] ||
            thi[2] < lo[2])
            continue;
        TriangleEdges(obstacle, t);
    }
}

void DrawCollisionWorld(const Scene& scene)
{
    const PhysicsTrace& trace = scene.physicsTrace;
    // Geometry the last step moved (its arrays changed), tinted orange.
    glColor3f(1.0f, 0.55f, 0.1f);
    glBegin(GL_LINES);
    for (int32_t i = 0; i < scene.objectCount && static_cast<size_t>(i) < trace.moves.size(); ++i) {
        const SceneObject& object = scene.objects[i];
        if (object.arrayStamp == trace.moves[static_cast<size_t>(i)].arrayStampBefore || object.indices == nullptr)
            continue;
        for (int32_t t = 0; t < object.TriangleCount(); ++t)
            TriangleEdges(object, t);
    }
    glEnd();

    // The triangles this step's sweeps were tested against, yellow.
    glColor3f(1.0f, 1.0f, 0.0f);
    glBegin(GL_LINES);
    for (const PhysicsTrace::Sweep& sweep : trace.sweeps) {
        for (int32_t k = 0; k < sweep.obstacleCount; ++k) {
            const int32_t j = trace.sweptObstacles[static_cast<size_t>(sweep.firstObstacle + k)];
            if (j < 0 || j >= scene.objectCount)
                continue;
            const SceneObject& obstacle = scene.objects[j];
            // A collider is met as its cylinder, not its triangles.
            if (obstacle.collisionPacket == nullptr && obstacle.indices != nullptr && obstacle.vertices != nullptr)
                SweptTriangles(obstacle, sweep);
        }
    }
    glEnd();

    // Every collider's ellipsoid, cyan.
    glColor3f(0.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i < scene.objectCount; ++i) {
        const SceneObject& object = scene.objects[i];
        if (object.collisionPacket != nullptr && object.HasVertex(object.centreVertexIndex))
            Ellipsoid(object.VertexAt(object.centreVertexIndex), object.collisionPacket->radii);
    }

    // Each body's last contact, red, and the normal it slid along, magenta,
    // one radius long; in front of everything.
    glDisable(GL_DEPTH_TEST);
    for (int32_t i = 0; i < scene.objectCount && static_cast<size_t>(i) < trace.moves.size(); ++i) {
        const PhysicsTrace::Move& move = trace.moves[static_cast<size_t>(i)];
        const CollisionPacket* packet = scene.objects[i].collisionPacket;
        if (move.contactObject < 0 || packet == nullptr)
            continue;
        const float length = std::max(packet->radii.x, std::max(packet->radii.y, packet->radii.z));
        glColor3f(1.0f, 0.0f, 1.0f);
        glBegin(GL_LINES);
        Vertex(move.contactPoint);
        Vertex(move.contactPoint + move.contactNormal * length);
        glEnd();
        glColor3f(1.0f, 0.0f, 0.0f);
        glBegin(GL_POINTS);
        Vertex(move.contactPoint);
        glEnd();
    }
}

void DrawSweepCells(const Scene& scene, int32_t playerIndex)
{
    std::vector<SweepCell> cells;
    if (!scene.ListSweepCells(cells))
        return;
    // On the viewing body's feet, or at z = 0 without one.
    double z = kCellLiftWorld;
    const int32_t b = scene.players[playerIndex].playerObjectIndex;
    if (b >= 0 && b < scene.objectCount) {
        const SceneObject& body = scene.objects[b];
        const double feet = body.collisionPacket != nullptr ? body.collisionPacket->radii.z : 0.0;
        if (body.HasVertex(body.centreVertexIndex))
            z = body.VertexAt(body.centreVertexIndex).z - feet + kCellLiftWorld;
    }
    glDisable(GL_DEPTH_TEST);
    for (const SweepCell& cell : cells) {
        // Green for one obstacle, yellow for two or three, red for more.
        if (cell.obstacles <= 1)
            glColor3f(0.2f, 1.0f, 0.2f);
        else if (cell.obstacles <= 3)
            glColor3f(1.0f, 1.0f, 0.2f);
        else
            glColor3f(1.0f, 0.2f, 0.2f);
        glBegin(GL_LINE_LOOP);
        glVertex3d(cell.x0 + kCellInsetWorld, cell.y0 + kCellInsetWorld, z);
        glVertex3d(cell.x1 - kCellInsetWorld, cell.y0 + kCellInsetWorld, z);
        glVertex3d(cell.x1 - kCellInsetWorld, cell.y1 - kCellInsetWorld, z);
        glVertex3d(cell.x0 + kCellInsetWorld, cell.y1 - kCellInsetWorld, z);
        glEnd();
    }
}

}  // namespace

void Scene::DrawDebugView(int32_t playerIndex)
{
    const int32_t view = authorViews.view;
    if (view != AuthorViews::kCollisionWorld && view != AuthorViews::kSweepCells)
        return;
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_VIEWPORT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, kLineDepthFar);
    glLineWidth(1.0f);
    glPointSize(kContactPointPixels);
    if (view == AuthorViews::kCollisionWorld)
        DrawCollisionWorld(*this);
    else
        DrawSweepCells(*this, playerIndex);
    glPopAttrib();
}
