/*
 * Copies a light's stored parameters into one of fixed-function OpenGL's light slots and keeps the
 * two in step. SwitchOn claims a free slot and sends every field; SwitchOff gives the slot back.
 * Each setter stores its value and, while the light is lit, also sends it, so changes made in the
 * dark reach the GL at the next SwitchOn. The GL context must be current for switching and for
 * setting a lit light.
 */
#include "scene/Light.h"

#include "platform/GLHeaders.h"

// When all slots are taken the loop runs out: no GL state changes and slot keeps its value.
void Light::SwitchOn()
{
    GLint slotCount = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &slotCount);
    for (GLint i = 0; i < slotCount; ++i) {
        const GLenum candidate = GL_LIGHT0 + i;
        // The GL's own enable flags tell which slots are taken. With GL_LIGHT0 and GL_LIGHT1
        // enabled, this light gets GL_LIGHT2.
        if (glIsEnabled(candidate))
            continue;
        glEnable(candidate);
        const GLfloat ambientRgba[4] = {ambient[0], ambient[1], ambient[2], 1.0f};
        const GLfloat diffuseRgba[4] = {diffuse[0], diffuse[1], diffuse[2], 1.0f};
        const GLfloat specularRgba[4] = {specular[0], specular[1], specular[2], 1.0f};
        glLightfv(candidate, GL_AMBIENT, ambientRgba);
        glLightfv(candidate, GL_DIFFUSE, diffuseRgba);
        glLightfv(candidate, GL_SPECULAR, specularRgba);
        // The GL transforms the position, and the spot direction below, by the modelview matrix of
        // this moment, so the view must be loaded first.
        glLightfv(candidate, GL_POSITION, position);
        glLightfv(candidate, GL_SPOT_CUTOFF, &spotCutoff);
        glLightfv(candidate, GL_SPOT_DIRECTION, spotDirection);
        glLightfv(candidate, GL_SPOT_EXPONENT, &spotExponent);
        glLightfv(candidate, GL_CONSTANT_ATTENUATION, &constantAttenuation);
        glLightfv(candidate, GL_LINEAR_ATTENUATION, &linearAttenuation);
        glLightfv(candidate, GL_QUADRATIC_ATTENUATION, &quadraticAttenuation);
        // The enum itself is kept, not the index i, so it can go straight back to the GL.
        slot = static_cast<int32_t>(candidate);
        return;
    }
}

void Light::SwitchOff()
{
    // Also called on a dark light; glDisable of -1 would only raise a GL error.
    if (slot != kNoSlot)
        glDisable(static_cast<GLenum>(slot));
    slot = kNoSlot;
}

namespace {

void SendIfLit(int32_t slot, GLenum parameter, const GLfloat* values)
{
    if (slot != Light::kNoSlot)
        glLightfv(static_cast<GLenum>(slot), parameter, values);
}

}  // namespace

void Light::SetAmbient(float r, float g, float b, float a)
{
    const GLfloat rgba[4] = {r, g, b, a};
    SendIfLit(slot, GL_AMBIENT, rgba);
    ambient[0] = r;
    ambient[1] = g;
    ambient[2] = b;
}

void Light::SetDiffuse(float r, float g, float b, float a)
{
    const GLfloat rgba[4] = {r, g, b, a};
    SendIfLit(slot, GL_DIFFUSE, rgba);
    diffuse[0] = r;
    diffuse[1] = g;
    diffuse[2] = b;
}

void Light::SetSpecular(float r, float g, float b, float a)
{
    const GLfloat rgba[4] = {r, g, b, a};
    SendIfLit(slot, GL_SPECULAR, rgba);
    specular[0] = r;
    specular[1] = g;
    specular[2] = b;
}

// A w of 0 makes the light directional. A lit light's position is transformed by the modelview
// matrix current at this call.
void Light::SetPosition(float x, float y, float z, float w)
{
    const GLfloat xyzw[4] = {x, y, z, w};
    SendIfLit(slot, GL_POSITION, xyzw);
    position[0] = x;
    position[1] = y;
    position[2] = z;
    position[3] = w;
}

void Light::SetSpotDirection(float x, float y, float z)
{
    const GLfloat xyz[3] = {x, y, z};
    SendIfLit(slot, GL_SPOT_DIRECTION, xyz);
    spotDirection[0] = x;
    spotDirection[1] = y;
    spotDirection[2] = z;
}

void Light::SetSpotExponent(float exponent)
{
    SendIfLit(slot, GL_SPOT_EXPONENT, &exponent);
    spotExponent = exponent;
}

void Light::SetSpotCutoff(float degrees)
{
    SendIfLit(slot, GL_SPOT_CUTOFF, &degrees);
    spotCutoff = degrees;
}

void Light::SetConstantAttenuation(float value)
{
    SendIfLit(slot, GL_CONSTANT_ATTENUATION, &value);
    constantAttenuation = value;
}

void Light::SetLinearAttenuation(float value)
{
    SendIfLit(slot, GL_LINEAR_ATTENUATION, &value);
    linearAttenuation = value;
}

void Light::SetQuadraticAttenuation(float value)
{
    SendIfLit(slot, GL_QUADRATIC_ATTENUATION, &value);
    quadraticAttenuation = value;
}
