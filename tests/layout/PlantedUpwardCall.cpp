// Planted in scene/ by the floor link test (tests/CMakeLists.txt): a call up
// to render/. The program, which has render's objects anyway, would link it;
// scene's floor check must not.
#include "scene/Scene.h"

void DrawThroughTheScene(Scene& scene) { scene.DrawFrame(); }
