#pragma once
// The reference's collide-and-slide as its users write it: the unit sphere is
// swept towards the rest of the motion, stops 0.01 short of what it hits,
// steps 0.01 off the surface and slides on with the rest projected onto the
// hit plane, at most 16 sweeps a move. Everything is in the ellipsoid's
// scaled space.

#include <btBulletCollisionCommon.h>

// Keeps a sphere's sweep off the sphere's own object.
struct NotMe : btCollisionWorld::ClosestConvexResultCallback {
    NotMe(const btCollisionObject* me, const btVector3& from, const btVector3& to)
        : btCollisionWorld::ClosestConvexResultCallback(from, to), me(me)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return proxy->m_clientObject != me && btCollisionWorld::ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* me;
};

// Moves position through world by rest, never meeting the object me (none
// when null); true when any sweep hit something.
inline bool BulletSlide(btCollisionWorld& world, btSphereShape& sphere, btVector3& position, btVector3 rest,
                        const btCollisionObject* me = nullptr)
{
    const btScalar skin = 0.01f;
    bool touched = false;
    for (int sweep = 0; sweep < 16 && rest.length2() > skin * skin; ++sweep) {
        const btVector3 target = position + rest;
        btTransform from;
        btTransform to;
        from.setIdentity();
        to.setIdentity();
        from.setOrigin(position);
        to.setOrigin(target);
        btCollisionWorld::ClosestConvexResultCallback plain(position, target);
        NotMe notMe(me, position, target);
        btCollisionWorld::ClosestConvexResultCallback& hit =
            me != nullptr ? static_cast<btCollisionWorld::ClosestConvexResultCallback&>(notMe) : plain;
        world.convexSweepTest(&sphere, from, to, hit);
        if (!hit.hasHit()) {
            position = target;
            break;
        }
        touched = true;
        const btScalar length = rest.length();
        const btScalar travel = btMax(btScalar(0), length * hit.m_closestHitFraction - skin);
        position += rest * (travel / length);
        btVector3 left = rest * (1.0f - hit.m_closestHitFraction);
        const btVector3 n = hit.m_hitNormalWorld;
        left -= n * left.dot(n);
        position += n * skin;
        rest = left;
    }
    return touched;
}
