#pragma once
// One fixed-function GL light. Colours, spot shape and attenuation go to the
// light's slot when they are set; position and spot direction are sent again
// by the renderer every frame, under the camera, so they stay put in the world.
// Lean on purpose (no GL header): the Scene stores these records. The
// constructor is in scene/Light.cpp; the other members, which talk to GL,
// are in render/Light_gl.cpp.

#include <cstdint>

class Light {
public:
    static constexpr int32_t kNoSlot = -1;

    int32_t slot;      // GL_LIGHT0 + i while switched on, kNoSlot otherwise
    float ambient[3];  // r, g, b; sent with alpha 1 by SwitchOn
    float diffuse[3];
    float specular[3];
    float position[4];  // x, y, z, w; w = 0 is a directional light
    float spotDirection[3];
    float spotExponent;
    float spotCutoff;  // degrees; 180 means no cone
    float constantAttenuation;
    float linearAttenuation;
    float quadraticAttenuation;

    // White directional light along -z, no ambient part, no cone, holding no slot.
    Light();

    // Takes the lowest slot GL reports disabled, enables it and sends every
    // stored value. With all slots in use the light stays dark (slot kNoSlot)
    // and says nothing; its setters still store. Lights switched on in array
    // order therefore hold GL_LIGHT0 + their index, which the renderer uses.
    void SwitchOn();
    // Disables the slot and gives it up.
    void SwitchOff();

    // Each setter sends to the slot first (when the light holds one), then
    // stores. Colours take r, g, b, a; the alpha goes to GL but is not kept.
    void SetAmbient(float r, float g, float b, float a);
    void SetDiffuse(float r, float g, float b, float a);
    void SetSpecular(float r, float g, float b, float a);
    void SetPosition(float x, float y, float z, float w);
    void SetSpotDirection(float x, float y, float z);
    void SetSpotExponent(float exponent);
    void SetSpotCutoff(float degrees);
    void SetConstantAttenuation(float value);
    void SetLinearAttenuation(float value);
    void SetQuadraticAttenuation(float value);
};
