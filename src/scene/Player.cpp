#include "scene/Player.h"

#include <cstring>

namespace {

// Windows virtual-key codes of the default keyboard controls.
constexpr uint8_t kDefaultKeys[Player::kKeySlotCount] = {
    38,   // up arrow
    40,   // down arrow
    37,   // left arrow
    39,   // right arrow
    33,   // Page Up
    34,   // Page Down
    188,  // comma
    190,  // full stop
};

}  // namespace

Player::Player()
    : maxSpeedPerFrame(0.1f),
      spareFloat(0.0f),
      headLimit(0.0f),
      cameraObjectIndex(-1),
      playerObjectIndex(-1),
      eyeVertexIndex(-1),
      targetVertexIndex(-1),
      upVector(0.0f, 0.0f, 1.0f),
      controller(kControllerKeyboard),
      viewportX(0),
      viewportY(0),
      viewportWidth(100),
      viewportHeight(100)
{
    std::memset(name, 0, sizeof name);
    std::strcpy(name, "Anonymous");
    std::memcpy(keySlots, kDefaultKeys, sizeof keySlots);
}
