#include "input/PlayerControl.h"

#include "input/FrameInput.h"
#include "math/Matrix4.h"
#include "scene/CollisionPacket.h"
#include "scene/GroupList.h"
#include "scene/MotionTrack.h"
#include "scene/PhysicsBody.h"
#include "scene/Player.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

namespace {

// Per-frame amounts of the keyboard: radians per turn for yaw and pitch, and
// the walking amount handed to Move.
const float kKeyTurnPerFrame = 0.1f;
const float kKeyMovePerFrame = 1.0f;
const float kButtonMovePerFrame = 1.0f;

const uint32_t kJoystickButton1 = 0x1;
const uint32_t kJoystickButton2 = 0x2;

Player* PlayerAt(Scene& scene, int p)
{
    if (p < 0 || p >= scene.playerCount || !scene.players)
        return nullptr;
    return &scene.players[p];
}

SceneObject* ObjectAt(Scene& scene, int index)
{
    if (index < 0 || index >= scene.objectCount || !scene.objects)
        return nullptr;
    return &scene.objects[index];
}

// A marker vertex index comes from the scene file; one outside the mesh reads
// as the origin instead of past the array.
Vector3 VertexOf(const SceneObject& object, int index)
{
    if (index < 0 || index >= object.VertexCount())
        return Vector3();
    return object.vertices[index];
}

Vector3 AxisOf(const SceneObject& object, int markerIndex)
{
    return VertexOf(object, markerIndex) - VertexOf(object, object.centreVertexIndex);
}

// v + scale * d, each component evaluated in double and stored once.
Vector3 AddScaled(Vector3 v, Vector3 d, double scale)
{
    Vector3 r;
    r.x = static_cast<float>(static_cast<double>(v.x) + scale * d.x);
    r.y = static_cast<float>(static_cast<double>(v.y) + scale * d.y);
    r.z = static_cast<float>(static_cast<double>(v.z) + scale * d.z);
    return r;
}

// The guard shared by the three controllers. A missing player object has no
// spawn placement pending, so its camera can still be driven.
bool ControllerActs(Scene& scene, int p, int controllerType)
{
    Player* player = PlayerAt(scene, p);
    if (!player || player->controller != controllerType)
        return false;
    SceneObject* body = ObjectAt(scene, player->playerObjectIndex);
    return !body || body->attributeSlots[SceneObject::kSpawnStateSlot] != SceneObject::kSpawnedThisFrame;
}

}  // namespace

void PlayerControl::Control(Scene& scene, int p, const FrameInput& input, Vector3 mouseDelta, Vector3 joystickDelta)
{
    KeyboardControl(scene, p, input.keys);
    MouseControl(scene, p, mouseDelta, input.buttons);
    JoystickReading stick{};
    stick.size = sizeof stick;
    stick.x = input.joystickX;
    stick.y = input.joystickY;
    stick.buttons = input.joystickButtons;
    JoystickControl(scene, p, joystickDelta, stick);
}

void PlayerControl::KeyboardControl(Scene& scene, int p, const uint8_t* keyStates)
{
    if (!ControllerActs(scene, p, Player::kControllerKeyboard))
        return;
    // Nothing below grows the player array, so the bindings stay put.
    const uint8_t* keys = scene.players[p].keySlots;
    auto held = [&](int slot) { return keyStates[keys[slot]] != 0; };

    if (held(Player::kKeyPitchPlus))
        Turn(scene, 4, kKeyTurnPerFrame, p);
    if (held(Player::kKeyPitchMinus))
        Turn(scene, 5, kKeyTurnPerFrame, p);
    if (held(Player::kKeyYawMinus))
        Turn(scene, 2, kKeyTurnPerFrame, p);
    if (held(Player::kKeyYawPlus))
        Turn(scene, 3, kKeyTurnPerFrame, p);

    if (held(Player::kKeyMove0))
        Move(scene, 0, kKeyMovePerFrame, p);
    else
        ReleaseAction(scene, p, 0);
    if (held(Player::kKeyMove1))
        Move(scene, 1, kKeyMovePerFrame, p);
    else
        ReleaseAction(scene, p, 1);
    if (held(Player::kKeyMove2))
        Move(scene, 2, kKeyMovePerFrame, p);
    else
        ReleaseAction(scene, p, 2);
}

namespace {

// Mouse and joystick share one scheme: y pitches (negated, so pushing up looks
// up like Page Up), x yaws like the right arrow, the first button moves like
// the up arrow and the second like the down arrow.
void PointerControl(PlayerControl& control, Scene& scene, int p, Vector3 delta, bool firstButton, bool secondButton)
{
    if (delta.y != 0.0f)
        control.Turn(scene, 5, delta.y, p);
    if (delta.x != 0.0f)
        control.Turn(scene, 3, delta.x, p);
    if (firstButton)
        control.Move(scene, 0, kButtonMovePerFrame, p);
    else
        control.ReleaseAction(scene, p, 0);
    if (secondButton)
        control.Move(scene, 1, kButtonMovePerFrame, p);
    else
        control.ReleaseAction(scene, p, 1);
}

}  // namespace

void PlayerControl::MouseControl(Scene& scene, int p, Vector3 delta, const bool* buttons)
{
    if (!ControllerActs(scene, p, Player::kControllerMouse))
        return;
    PointerControl(*this, scene, p, delta, buttons[0], buttons[1]);
}

void PlayerControl::JoystickControl(Scene& scene, int p, Vector3 delta, JoystickReading reading)
{
    if (!ControllerActs(scene, p, Player::kControllerJoystick))
        return;
    PointerControl(*this, scene, p, delta, (reading.buttons & kJoystickButton1) != 0,
                   (reading.buttons & kJoystickButton2) != 0);
}

void PlayerControl::Turn(Scene& scene, int mode, float angle, int p)
{
    Player* player = PlayerAt(scene, p);
    if (!player)
        return;

    if (mode == 2 || mode == 3) {
        SceneObject* body = ObjectAt(scene, player->playerObjectIndex);
        if (!body)
            return;
        body->transform.Rotate(mode == 2 ? -angle : angle, 0.0f, 0.0f, 1.0f);
        return;
    }
    if (mode != 4 && mode != 5)
        return;

    SceneObject* camera = ObjectAt(scene, player->cameraObjectIndex);
    if (!camera)
        return;
    const float signedAngle = mode == 4 ? angle : -angle;
    const Vector3 axis = AxisOf(*camera, camera->xMarkerVertexIndex);
    const Matrix4 before = camera->transform;
    camera->transform.Rotate(signedAngle, axis.x, axis.y, axis.z);
    // The transform is the identity at the start of every turn, so this is the
    // camera's up axis after all of this turn's pitches so far.
    Vector3 up = AxisOf(*camera, camera->zMarkerVertexIndex);
    camera->transform.TransformPoint(up);
    if (player->headLimit > up.z)
        camera->transform = before;
}

void PlayerControl::Move(Scene& scene, int direction, float amount, int p)
{
    Player* player = PlayerAt(scene, p);
    if (!player)
        return;
    SceneObject* body = ObjectAt(scene, player->playerObjectIndex);
    if (!body)
        return;
    if (!body->collisionPacket || !body->physicsBody) {
        MoveDirect(scene, direction, amount, p);
        return;
    }
    if (direction < 0 || direction > 2)
        return;

    // Walking pushes only from the ground; the track still plays in the air.
    if (!body->collisionPacket->inAir) {
        Vector3& velocity = body->physicsBody->velocity;
        const Vector3 forward = AxisOf(*body, body->yMarkerVertexIndex);
        if (direction == 0)
            velocity = AddScaled(velocity, forward, -static_cast<double>(amount));
        else if (direction == 1)
            velocity = AddScaled(velocity, forward, static_cast<double>(amount));
        else
            velocity = velocity + AxisOf(*body, body->xMarkerVertexIndex);  // the amount is not applied
        if (velocity.Length() > static_cast<double>(player->maxSpeedPerFrame))
            velocity.SetLength(player->maxSpeedPerFrame);
    }
    body->selectedTrack = direction;
}

void PlayerControl::MoveDirect(Scene& scene, int direction, float amount, int p)
{
    Player* player = PlayerAt(scene, p);
    if (!player)
        return;
    SceneObject* body = ObjectAt(scene, player->playerObjectIndex);
    if (!body)
        return;
    const Vector3 step = AddScaled(Vector3(), AxisOf(*body, body->yMarkerVertexIndex),
                                   direction == 0 ? -static_cast<double>(amount) : static_cast<double>(amount));
    body->transform.Translate(step.x, step.y, step.z);
}

void PlayerControl::ReleaseAction(Scene& scene, int p, int k)
{
    Player* player = PlayerAt(scene, p);
    if (!player)
        return;
    SceneObject* body = ObjectAt(scene, player->playerObjectIndex);
    if (!body)
        return;
    if (k < 0 || k >= body->trackCount || body->tracks[k].currentStep == 0)
        return;
    if (p >= scene.groupCount)
        return;

    const GroupList& group = scene.groups[p];
    for (int slot = 0; slot < group.slotCount; ++slot) {
        // Free slots hold -1; a member without a track k is only deselected
        // by the rewind.
        SceneObject* member = ObjectAt(scene, group.memberSlots[slot]);
        if (!member)
            continue;
        member->selectedTrack = k;
        member->RewindTrack(body);
    }
}
