#pragma once
// The player controllers: one frame's keyboard, mouse or joystick input turned
// into motion of a player's two objects. The player object yaws about the
// world's z axis and walks; the camera object pitches within the player's head
// limit. Nothing here moves a vertex: turning composes a rotation into an
// object's pending transform, walking adds an impulse to its physics velocity
// (or, without physics records, composes a translation), and the physics step
// of the same turn moves, collides and bakes. All amounts are per frame.
//
// A player whose player object or camera object index is -1 or out of range is
// not an error: every step that needs the missing object is skipped, the rest
// still runs (a player with only a camera can still pitch it).

#include <cstdint>

#include "math/Vector3.h"
#include "platform/Joystick.h"  // JoystickReading passed by value

struct FrameInput;
class Scene;

class PlayerControl {
public:
    // One turn's input for player p, each controller handed its part: the
    // keys to the keyboard's, the buttons with mouseDelta to the mouse's, the
    // stick's buttons with joystickDelta to the joystick's. The deltas are
    // the cursor's offset and the stick's, scaled by the window's
    // sensitivities.
    void Control(Scene& scene, int p, const FrameInput& input, Vector3 mouseDelta, Vector3 joystickDelta);

    // Each controller acts only on a player whose controller type is its own
    // (Player::kController*; any other value is driven by nothing) and whose
    // player object has no spawn placement pending.
    // keyStates: 256 flags by virtual-key code, non-zero = down.
    void KeyboardControl(Scene& scene, int p, const uint8_t* keyStates);
    // buttons: left, middle, right; the right button is not used.
    void MouseControl(Scene& scene, int p, Vector3 delta, const bool* buttons);
    // Only the button bits of the reading are used (bit 0 button 1, bit 1 button 2).
    void JoystickControl(Scene& scene, int p, Vector3 delta, JoystickReading reading);

    // Mode 2 yaws the player object by -angle, mode 3 by +angle (clockwise seen
    // from above for positive angles); mode 4 pitches the camera by +angle,
    // mode 5 by -angle, refused when the camera's up axis would drop below the
    // head limit. Other modes do nothing.
    void Turn(Scene& scene, int mode, float angle, int p);
    // Direction 0 pushes along -forward, 1 along +forward, 2 adds the side
    // vector (amount unused). Impulses apply only on the ground and the
    // velocity is clamped to the player's maximum speed; the matching track is
    // selected in the air too. Without physics records falls back to MoveDirect.
    void Move(Scene& scene, int direction, float amount, int p);
    // Translates the player object by -amount x forward (direction 0) or
    // +amount x forward (any other direction); selects no track.
    void MoveDirect(Scene& scene, int direction, float amount, int p);
    // Run when the input for direction k is not held: if the player object
    // has played part of its track k, every member of group number p (the
    // player's index, not the object's group) is rewound on its track k.
    void ReleaseAction(Scene& scene, int p, int k);
};
