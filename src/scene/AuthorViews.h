#pragma once
// What the author's aids draw over the players' views (render/): the readout
// of what the physics sees and one of the debug views. The frame loop (app/)
// sets them each turn; with the readout off and no view, a frame draws what
// it always drew.

#include <cstdint>

class AuthorViews {
public:
    static constexpr int32_t kNoView = 0;
    static constexpr int32_t kWireframe = 1;       // every drawn triangle's edges over the picture
    static constexpr int32_t kCollisionWorld = 2;  // colliders, swept triangles, contacts, movers
    static constexpr int32_t kSweepCells = 3;      // the sweep index's occupied cells
    static constexpr int32_t kViewCount = 4;       // the key cycles 0, 1, 2, 3, 0, ...

    bool readout = false;
    int32_t view = kNoView;
    // The last measured turn's parts on the millisecond clock: taking and
    // using the input, the physics step, drawing (the frame before this one).
    uint32_t inputMs = 0;
    uint32_t physicsMs = 0;
    uint32_t drawMs = 0;
};
