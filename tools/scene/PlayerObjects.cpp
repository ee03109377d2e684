/*
 * Builds the three scene objects of a player and appends them as body, camera and spawn point. The
 * zero-based player number in their attribute entries ties them together, while their names count
 * from one.
 */
#include "PlayerObjects.h"

#include "KeywordEntry.h"
#include "base/AttributeKeywords.h"

MeshObject MarkerObject(const std::string& name, const std::vector<Vector3>& points, const Vector3& centre)
{
    MeshObject object;
    object.name = name;
    for (const Vector3& p : points)
        object.AddVertex(p, Vector3(1.0f, 1.0f, 1.0f));
    // A marker has no triangles to texture, so any coordinates that came with its vertices are
    // dropped.
    object.texCoords.clear();
    object.centre = centre;
    object.attributes = {KeywordEntry(kKeywordNoCollider), KeywordEntry(kKeywordInvisible)};
    return object;
}

void AddPlayerObjects(SceneDescription& scene, int player, MeshObject body, const Vector3& centre, float eyeAboveCentre,
                      const Vector3& spawn)
{
    const std::string name = "Player" + (player == 0 ? std::string() : std::to_string(player + 1));
    body.name = name;
    body.texCoords.clear();
    body.centre = centre;
    // The body was passed by value, so these changes leave the caller's mesh alone.
    body.attributes.insert(body.attributes.begin(),
                           {KeywordEntry(kKeywordPlayerObject, {player}), KeywordEntry(kKeywordPhysics, {1, 0, 0.5}),
                            KeywordEntry(kKeywordCollider), KeywordEntry(kKeywordGroupParent, {player})});
    scene.objects.push_back(body);

    const Vector3 eye(centre.x, centre.y, centre.z + eyeAboveCentre);
    // The second point lies 10 units along -y and 1.5 down: an eye at (0, 0, 1.5) looks at (0,
    // -10, 0).
    const Vector3 target(eye.x, eye.y - 10.0f, eye.z - 1.5f);
    MeshObject camera = MarkerObject(name + "Camera", {eye, target}, eye);
    camera.attributes.push_back(KeywordEntry(kKeywordCameraObject, {player, 0, 1}));
    // The number must equal the one in the body's group parent entry.
    camera.attributes.push_back(KeywordEntry(kKeywordGroupMember, {player}));
    scene.objects.push_back(camera);

    MeshObject spawnPoint = MarkerObject(name + "Spawn", {spawn}, spawn);
    spawnPoint.attributes.push_back(KeywordEntry(kKeywordPlayerSpawnPoint, {player}));
    scene.objects.push_back(spawnPoint);
}
