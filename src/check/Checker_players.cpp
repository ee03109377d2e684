// Each player as the settings and scenes leave it: its viewport, body and
// camera.
#include "check/Checker.h"

#include <cstdint>

namespace scene_check {

namespace {

// Turns what the settings and scenes left behind into findings for each player. The viewport is
// judged against the window, the body and spawn point against the loaded objects, and the camera
// last, whether or not a body was found. It relies on viewportLine, playerCountLine and the
// per-object notes, so the settings and scenes must have been checked before it runs.
constexpr int kDefaultViewportSize = 100;

}  // namespace

void Checker::CheckPlayers()
{
    // Without a window the settings were not read, and after a refused scene a body or camera may
    // be absent just because its objects were not loaded, so findings here would mislead.
    if (!window || !everySceneLoaded)
        return;
    const std::string settings = Shown(kSettingsFileName);
    const int windowWidth = window->windowRect.right;
    const int windowHeight = window->windowRect.bottom;
    notes.resize(static_cast<std::size_t>(scene.objectCount));
    for (int32_t p = 0; p < scene.playerCount; ++p) {
        const Player& player = scene.players[p];
        const std::string who = "player " + std::to_string(p);
        const bool shown = player.viewportWidth > 0 && player.viewportHeight > 0;
        // A recorded line decides this, not the size, so a viewport written out with the default
        // size is not reported. Asking with count leaves the map as it is, where indexing would
        // add an entry.
        if (!viewportLine.count(p)) {
            Add(Check::ViewportDefault, settings, playerCountLine,
                who + " has no *PLAYERVIEWPORT, so it is drawn in the " + std::to_string(kDefaultViewportSize) + " x " +
                    std::to_string(kDefaultViewportSize) + " default at the lower-left corner",
                "add *PLAYERVIEWPORT " + std::to_string(p) + " x y width height (0 0 0 0 to draw nothing)");
        } else if (player.viewportX < 0 || player.viewportY < 0 || player.viewportWidth < 0 ||
                   player.viewportHeight < 0 ||
                   static_cast<int64_t>(player.viewportX) + player.viewportWidth > windowWidth ||
                   static_cast<int64_t>(player.viewportY) + player.viewportHeight > windowHeight) {
            // The sums are made in 64 bits because x and width together can pass the int range. In
            // a window 800 wide, x 600 with width 200 ends at 800 and fits, while x 700 ends at
            // 900 and is reported.
            Add(Check::ViewportOutsideWindow, settings, viewportLine[p],
                who + "'s viewport " + std::to_string(player.viewportX) + " " + std::to_string(player.viewportY) + " " +
                    std::to_string(player.viewportWidth) + " " + std::to_string(player.viewportHeight) +
                    " reaches outside the " + std::to_string(windowWidth) + " x " + std::to_string(windowHeight) +
                    " window",
                "keep x + width and y + height within *RESOLUTION");
        }
        const int32_t body = player.playerObjectIndex;
        if (body < 0 || body >= scene.objectCount) {
            Add(Check::PlayerWithoutBody, settings, playerCountLine, who + " has no body, so its controls move nothing",
                "give one object *PLAYEROBJECT " + std::to_string(p) + " in its attribute block");
        } else {
            const SceneObject& o = scene.objects[body];
            const std::string& file = notes[body].shownFile;
            if (!o.collisionPacket)
                Add(Check::BodyWithoutCollider, file, notes[body].blockLine,
                    who + "'s body " + Quoted(o.name) + " has no *COLLIDER, so it passes through walls" +
                        (o.physicsBody ? " and falls through floors" : ""),
                    "add *COLLIDER to its block");
            // A player whose viewport is 0 0 0 0 is not shown, so neither a missing spawn point
            // nor a missing camera is held against it.
            if (shown && o.attributeSlots[SceneObject::kSpawnStateSlot] != SceneObject::kSpawnedThisFrame)
                Add(Check::PlayerWithoutSpawnPoint, file, notes[body].blockLine,
                    who + " has no spawn point, so its body " + Quoted(o.name) +
                        " starts where the geometry file has it",
                    "give an object *PLAYERSPAWNPOINT " + std::to_string(p) + " after the body");
        }
        if (shown && (player.cameraObjectIndex < 0 || player.cameraObjectIndex >= scene.objectCount))
            Add(Check::PlayerWithoutCamera, settings, playerCountLine,
                who + " is drawn but has no camera, so its viewport shows nothing of the scene",
                "give an object *CAMERAOBJECT " + std::to_string(p) + " eye target");
    }
}

}  // namespace scene_check
