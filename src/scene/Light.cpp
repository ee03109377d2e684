/*
 * Fills a new light's fields in memory, without calling GL.
 */
#include "scene/Light.h"

// These equal GL's initial values for GL_LIGHT0; its other lights start with black diffuse and
// specular.
Light::Light()
    : slot(kNoSlot),
      ambient{0.0f, 0.0f, 0.0f},
      diffuse{1.0f, 1.0f, 1.0f},
      specular{1.0f, 1.0f, 1.0f},
      position{0.0f, 0.0f, 1.0f, 0.0f},
      spotDirection{0.0f, 0.0f, -1.0f},
      spotExponent(0.0f),
      spotCutoff(180.0f),
      constantAttenuation(1.0f),
      linearAttenuation(0.0f),
      quadraticAttenuation(0.0f)
{
}
