#pragma once
// A textured square that always faces the viewer. Start-up places twenty of
// them; the renderer draws them sorted from far to near for every player.

#include <cstdint>

#include "math/Vector3.h"

class Billboard {
public:
    static constexpr int32_t kBlendAdditive = 0;   // source alpha, destination one
    static constexpr int32_t kBlendAlphaTest = 1;  // only texels with alpha above 0

    // -1: nothing is bound for it, the quad takes whatever texture is bound.
    int32_t textureIndex = -1;
    // Middle of the quad's bottom edge, world coordinates.
    Vector3 position;
    // Edge length in world units: half a size to either side, one size up.
    float size = 1.0f;
    int32_t blendMode = kBlendAlphaTest;

    // All four fields; a billboard owns nothing.
    void CopyTo(Billboard& destination) const { destination = *this; }
};
