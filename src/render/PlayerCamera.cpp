/*
 * Finds a vertex in two steps, object then vertex, the first check guarding the reads made by the
 * second.
 */
#include "render/PlayerCamera.h"

#include "scene/Scene.h"

bool CameraVertex(const Scene& scene, const Player& player, int32_t vertexIndex, Vector3* vertex)
{
    const int32_t objectIndex = player.cameraObjectIndex;
    if (objectIndex < 0 || objectIndex >= scene.objectCount || scene.objects == nullptr) {
        return false;
    }
    const SceneObject& camera = scene.objects[objectIndex];
    // With 8 vertices, 0 to 7 pass; on failure *vertex stays unwritten, so callers must test the
    // result.
    if (vertexIndex < 0 || vertexIndex >= camera.VertexCount() || camera.vertices == nullptr) {
        return false;
    }
    *vertex = camera.vertices[vertexIndex];
    return true;
}
