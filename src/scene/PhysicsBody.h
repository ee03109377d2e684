#pragma once
// What an object with physics carries besides its mesh. Motion is per frame:
// the physics step takes 0.1 * gravity off velocity.z every frame and adds
// the velocity to the object's pending transform.

#include "math/Vector3.h"

class PhysicsBody {
public:
    Vector3 velocity;       // world units per frame                       // in/out
    float gravity = 1.0f;   // factor of the per-frame fall
    float bounce = 0.5f;    // restitution on each contact
    float friction = 0.5f;  // fraction of the velocity lost on a move that touched anything

    // Reflects the velocity on the plane with normal n (any length):
    // velocity -= n * (velocity . n) * (bounce + 1). Defined in physics/PhysicsBody_response.cpp.
    void BounceOff(Vector3 n);

    // Every field; a body owns nothing.
    void CopyTo(PhysicsBody& destination) const { destination = *this; }
};
