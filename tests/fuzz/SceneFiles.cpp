/*
 * Builds in memory a geometry file of six named objects, textured quads at even places and
 * triangles at odd ones, encoded by the tests' fixture writer.
 */
#include "SceneFiles.h"

#include "support/SceneFixture.h"

const char* const kSeedObjectNames[] = {"Floor", "Box", "Player", "Camera", "Platform", "Rider"};
const int kSeedObjectCount = sizeof kSeedObjectNames / sizeof kSeedObjectNames[0];

std::string SeedGeometryFile()
{
    FixtureScene scene;
    for (int i = 0; i < kSeedObjectCount; ++i) {
        FixtureObject object = i % 2 ? TriangleObject(kSeedObjectNames[i]) : TexturedQuadObject(kSeedObjectNames[i]);
        // Place 4 is "Platform", so reordering the names would move this track.
        if (i == 4) {
            FixtureTrack track;
            FixtureStep step;
            step.translation = {0.0f, 0.0f, 0.1f};
            step.axis = {0.0f, 0.0f, 1.0f};
            track.steps.assign(3, step);
            object.tracks.push_back(track);
        }
        scene.objects.push_back(object);
    }
    return EncodeSceneFile(scene);
}
