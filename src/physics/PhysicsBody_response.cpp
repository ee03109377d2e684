// A body's answer to a contact: its velocity reflected on the contact plane.

#include "scene/PhysicsBody.h"

#include <algorithm>  // the bounce factor clamped
#include <cmath>      // a normal of no usable length

namespace {

// velocity - n * (velocity . n) * (restitution + 1), each component a float.
Vector3 Reflected(Vector3 velocity, Vector3 n, double restitution)
{
    const double k = velocity.Dot(n) * (restitution + 1.0);
    return Vector3(static_cast<float>(velocity.x - n.x * k), static_cast<float>(velocity.y - n.y * k),
                   static_cast<float>(velocity.z - n.z * k));
}

}  // namespace

void PhysicsBody::BounceOff(Vector3 n)
{
    const Vector3 reflected = Reflected(velocity, n, bounce);
    if (reflected.Dot(reflected) <= velocity.Dot(velocity)) {
        velocity = reflected;
        return;
    }
    // The sliding normal is about one radius long, not exactly one, and the
    // bounce factor may be anything: together they can send a body off
    // faster than it came. Such a bounce is taken about the unit normal with
    // a factor of at most one, which keeps the speed at most.
    const double length = n.Length();
    if (!(length > 0.0) || !std::isfinite(length))
        return;
    const double restitution = std::max(-1.0, std::min(1.0, static_cast<double>(bounce)));
    const Vector3 unit(static_cast<float>(n.x / length), static_cast<float>(n.y / length),
                       static_cast<float>(n.z / length));
    const Vector3 kept = Reflected(velocity, unit, restitution);
    if (kept.Dot(kept) <= velocity.Dot(velocity))
        velocity = kept;
    else
        velocity = Reflected(velocity, unit, -1.0);
}
