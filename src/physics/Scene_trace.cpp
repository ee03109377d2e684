// The physics trace: what each step did, written beside the packets and
// bodies for the readout and the debug views, and a sweep index's cells for
// the view of them. Nothing here writes what the physics reads.

#include "scene/Scene.h"

#include <algorithm>
#include <cmath>

#include "physics/SweepIndex.h"

void Scene::TraceStepStart()
{
    PhysicsTrace& trace = physicsTrace;
    trace.step += 1;
    if (trace.moves.size() != static_cast<size_t>(objectCount))
        trace.moves.resize(static_cast<size_t>(objectCount));
    for (int32_t i = 0; i < objectCount; ++i) {
        PhysicsTrace::Move& move = trace.moves[static_cast<size_t>(i)];
        move.slideSteps = 0;
        move.arrayStampBefore = objects[i].arrayStamp;
        std::vector<uint32_t>& hits = move.limitHitSteps;
        size_t old = 0;
        while (old < hits.size() && trace.step - hits[old] >= PhysicsTrace::kLimitHistorySteps)
            ++old;
        hits.erase(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(old));
    }
    trace.sweeps.clear();
    trace.sweptObstacles.clear();
}

void Scene::TraceSlide(int32_t objectIndex, const CollisionPacket& packet, bool limitHit)
{
    // Moves outside a step (a test's own call) have no record.
    if (static_cast<size_t>(objectIndex) >= physicsTrace.moves.size())
        return;
    PhysicsTrace::Move& move = physicsTrace.moves[static_cast<size_t>(objectIndex)];
    if (limitHit)
        move.limitHitSteps.push_back(physicsTrace.step);
    else
        move.slideSteps += 1;
}

void Scene::TraceContact(int32_t objectIndex, const CollisionPacket& packet, Vector3 contact, Vector3 normal)
{
    if (static_cast<size_t>(objectIndex) >= physicsTrace.moves.size())
        return;
    PhysicsTrace::Move& move = physicsTrace.moves[static_cast<size_t>(objectIndex)];
    const Vector3 radii = packet.radii;
    move.contactObject = packet.nearestObject;
    move.contactPoint = contact * radii;
    // A plane's normal goes back to world space divided by the radii, as
    // the ellipsoid's surface is the sphere's stretched by them.
    const double nx = static_cast<double>(normal.x) / radii.x;
    const double ny = static_cast<double>(normal.y) / radii.y;
    const double nz = static_cast<double>(normal.z) / radii.z;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    move.contactNormal =
        length > 0.0 && std::isfinite(length)
            ? Vector3(static_cast<float>(nx / length), static_cast<float>(ny / length), static_cast<float>(nz / length))
            : Vector3();
}

void Scene::TraceSweep(int32_t objectIndex, const CollisionPacket& packet, const std::vector<int32_t>* candidates)
{
    PhysicsTrace& trace = physicsTrace;
    PhysicsTrace::Sweep sweep;
    sweep.object = objectIndex;
    sweep.sourcePoint = packet.sourcePoint;
    sweep.velocity = packet.velocity;
    sweep.radii = packet.radii;
    sweep.firstObstacle = static_cast<int32_t>(trace.sweptObstacles.size());
    auto note = [&](int32_t j) {
        if (j != objectIndex && j != sweepSkipObject &&
            objects[j].attributeSlots[SceneObject::kColliderFlagSlot] != SceneObject::kNotCollider)
            trace.sweptObstacles.push_back(j);
    };
    if (candidates != nullptr)
        for (int32_t j : *candidates)
            note(j);
    else
        for (int32_t j = 0; j < objectCount; ++j)
            note(j);
    sweep.obstacleCount = static_cast<int32_t>(trace.sweptObstacles.size()) - sweep.firstObstacle;
    trace.sweeps.push_back(sweep);
}

bool Scene::ListSweepCells(std::vector<SweepCell>& cells) const
{
    cells.clear();
    const CollisionPacket* packet = nullptr;
    for (int32_t i = 0; i < objectCount && packet == nullptr; ++i)
        packet = objects[i].collisionPacket;
    if (packet == nullptr)
        return false;
    const Vector3 radii = packet->radii;
    const bool inUse = sweepIndex != nullptr && sweepIndex->Serves(*this, radii);
    // One made for the view alone has every box as the scene stands now.
    const SweepIndex* index = inUse ? sweepIndex : new SweepIndex(*this, radii);
    std::vector<SweepIndex::CellView> views;
    index->ListCells(views);
    if (!inUse)
        delete index;
    for (const SweepIndex::CellView& view : views) {
        SweepCell cell;
        cell.x0 = static_cast<float>(view.x0 * radii.x);
        cell.y0 = static_cast<float>(view.y0 * radii.y);
        cell.x1 = static_cast<float>((view.x0 + view.size) * radii.x);
        cell.y1 = static_cast<float>((view.y0 + view.size) * radii.y);
        cell.obstacles = view.obstacles;
        cells.push_back(cell);
    }
    // The index keeps its cells unordered; the view draws them in one order.
    std::sort(cells.begin(), cells.end(),
              [](const SweepCell& a, const SweepCell& b) { return a.x0 != b.x0 ? a.x0 < b.x0 : a.y0 < b.y0; });
    return true;
}
