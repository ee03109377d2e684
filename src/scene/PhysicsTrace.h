#pragma once
// What the physics step did, kept for the author's readout and debug views
// (render/) and read by nothing the physics computes with: the step writes
// it beside the packets and bodies, never into them, so a run gives the same
// results whether anything looks at it or not.

#include <cstdint>
#include <vector>

#include "math/Vector3.h"

class PhysicsTrace {
public:
    // Limit hits are kept this many steps, more than a second at any frame
    // period of a millisecond or more.
    static constexpr uint32_t kLimitHistorySteps = 1000;

    // One collider's moves.
    struct Move {
        int32_t contactObject = -1;           // obstacle of the last contact of any move so far, -1 none
        Vector3 contactPoint;                 // world; where that contact touched
        Vector3 contactNormal;                // world, unit; the plane the move slid along there
        int32_t slideSteps = 0;               // collision steps of this step's moves
        std::vector<uint32_t> limitHitSteps;  // the steps (see step) the step limit fired in, oldest first
        uint64_t arrayStampBefore = 0;        // the object's array stamp when this step began
    };

    // One sweep of a collider against the obstacles it visited.
    struct Sweep {
        int32_t object;
        Vector3 sourcePoint;  // scaled
        Vector3 velocity;     // scaled
        Vector3 radii;
        int32_t firstObstacle;  // into sweptObstacles
        int32_t obstacleCount;
    };

    std::vector<Move> moves;  // per object, sized by the physics step
    uint32_t step = 0;        // physics steps run, counting this one
    // Sweeps are written only while this is set (the collision view shows
    // them), each step's replacing the last's.
    bool recordSweeps = false;
    std::vector<Sweep> sweeps;
    std::vector<int32_t> sweptObstacles;

    // Limit hits of object i within the last steps steps, this one included.
    int32_t LimitHitsWithin(int32_t i, uint32_t steps) const
    {
        if (i < 0 || static_cast<size_t>(i) >= moves.size())
            return 0;
        int32_t hits = 0;
        for (uint32_t at : moves[static_cast<size_t>(i)].limitHitSteps)
            hits += step - at < steps ? 1 : 0;
        return hits;
    }
};
