#pragma once
// A Vector3 in the low three float lanes of an SSE register, the fourth 0.
// A Vector3 is only 4-byte aligned, so x and y come as one unaligned 8-byte
// load and z as a single float, and nothing past the vector is read.

#include <emmintrin.h>

#include "math/Vector3.h"

inline __m128 Vector3Lanes(const Vector3& v)
{
    const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x));
    return _mm_movelh_ps(xy, _mm_load_ss(&v.z));
}
