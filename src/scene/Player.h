#pragma once
// One viewer and actor: it looks through its own viewport from the eye vertex
// of a camera object towards its target vertex, and its controller pushes and
// turns a player object. The record does not change during the frame loop;
// what moves are the objects it names.

#include <cstdint>

#include "math/Vector3.h"

class Player {
public:
    static constexpr int kNameCapacity = 200;  // room for 199 characters
    static constexpr int kKeySlotCount = 8;

    // Values of controller.
    static constexpr int32_t kControllerKeyboard = 0;
    static constexpr int32_t kControllerMouse = 1;
    static constexpr int32_t kControllerJoystick = 2;

    // Roles of the key slots, in slot order.
    static constexpr int kKeyMove0 = 0;
    static constexpr int kKeyMove1 = 1;
    static constexpr int kKeyYawMinus = 2;
    static constexpr int kKeyYawPlus = 3;
    static constexpr int kKeyPitchPlus = 4;
    static constexpr int kKeyPitchMinus = 5;
    static constexpr int kKeyMove2 = 6;
    static constexpr int kKeySpare = 7;  // read by nothing

    char name[kNameCapacity];         // "Anonymous"; carried, read by nothing
    float maxSpeedPerFrame;           // largest length of the player object's velocity
    float spareFloat;                 // carried and copied, read by nothing
    float headLimit;                  // limit of the camera's tilt
    int32_t cameraObjectIndex;        // object carrying the eye and target vertices, -1 none
    int32_t playerObjectIndex;        // object the controller moves, -1 none
    int32_t eyeVertexIndex;           // vertex of the camera object the view looks from
    int32_t targetVertexIndex;        // vertex of the camera object the view looks at
    Vector3 upVector;                 // +z in every scene
    int32_t controller;               // kControllerKeyboard, kControllerMouse or kControllerJoystick
    uint8_t keySlots[kKeySlotCount];  // virtual-key codes of the keyboard controller
    int32_t viewportX;                // left edge, window pixels
    int32_t viewportY;                // bottom edge, window pixels counted upwards
    int32_t viewportWidth;
    int32_t viewportHeight;

    // "Anonymous", speed 0.1, no bindings, up +z, keyboard with the arrows,
    // Page Up/Down, comma and full stop, viewport (0, 0, 100, 100).
    Player();

    // The destination gets every field; a player owns nothing.
    void CopyTo(Player& destination) const { destination = *this; }
};
