#pragma once
// One walker per engine: each builds its collision structures from the same
// mesh, then moves its ellipsoid (radii 2, 2, 5, z up) on the walk.

#include <memory>

#include "BenchScenes.h"

class CollisionWalker {
public:
    virtual ~CollisionWalker() {}
    // Moves by the asked motion (z up, world units) and leaves the reached
    // centre in position.
    virtual void Move(const float motion[3], float position[3]) = 0;
};

enum class CollisionEngine { Ours, OursPlain, Bullet, Irrlicht };

const char* CollisionEngineName(CollisionEngine engine);

std::unique_ptr<CollisionWalker> MakeWalker(CollisionEngine engine, const BenchMesh& mesh);

// Runs the walk from the start; when perMoveNs is given, each move is timed.
// Stops after maxMoves or, when timed, once budgetSeconds have passed.
// Returns the number of moves made.
int RunWalk(CollisionWalker& walker, int maxMoves, double budgetSeconds, std::vector<double>* perMoveNs);
