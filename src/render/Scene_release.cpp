/*
 * Gives up the scene's GL resources; a repeated call skips the font.
 */
#include "scene/Scene.h"

void Scene::ReleaseGL()
{
    objectBuffers.Release();
    ReleaseTextures();
    if (fontListBase != 0)
        DeleteFont();
    fontListBase = 0;
    for (int32_t l = 0; l < lightCount; ++l)
        lights[l].SwitchOff();
}
