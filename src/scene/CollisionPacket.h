#pragma once
// The state of one collider's swept-ellipsoid moves. Positions and velocities
// marked "scaled" are world values divided component-wise by radii, where the
// ellipsoid becomes a sphere of radius 1.

#include <cstdint>

#include "math/Vector3.h"

class CollisionPacket {
public:
    Vector3 velocity;                           // scaled; this sweep's motion            // in
    Vector3 sourcePoint;                        // scaled; this sweep's sphere centre     // in
    Vector3 radii = Vector3(2.0f, 2.0f, 5.0f);  // world units; the same for every collider
    Vector3 safePosition;                       // scaled; last position known to be free
    bool foundCollision = false;                // a contact was recorded in this sweep   // out
    bool inAir = true;                          // no contact during the whole move       // out
    bool edgeHit = false;                       // scratch of the triangle loop
    float nearestDistance = 0.0f;               // along the sweep to the nearest contact // out
    Vector3 intersectionPoint;                  // scaled; the nearest contact            // out
    float touchDepth = 0.0f;                    // scaled; how far a touching contact reaches in // out
    int32_t recursionDepth = 0;                 // consecutive collision steps of the move
    int32_t groundObject = -1;                  // what the last move stood on, -1 for nothing // out
    int32_t sweptObject = -1;                   // the obstacle being swept against       // in
    int32_t nearestObject = -1;                 // the obstacle of the nearest contact    // out

    // Every field; a packet owns nothing.
    void CopyTo(CollisionPacket& destination) const { destination = *this; }
};
