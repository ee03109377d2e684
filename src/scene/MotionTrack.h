#pragma once
// One scripted motion of an object: per step a rotation about an axis, then a
// translation, taken one step per frame while something selects the track.
// The track owns its four step arrays.

#include <cstdint>

#include "math/Vector3.h"

class MotionTrack {
public:
    static constexpr int32_t kInitialStepCount = 100;

    int32_t stepCount;       // entries in each of the four arrays
    int32_t currentStep;     // the next step to take; 0 at the initial pose
    Vector3* translations;   // world units per step
    Vector3* axes;           // rotation axis per step, any length
    float* angles;           // radians per step; undefined until the loader writes them
    Vector3* fourthVectors;  // kept and copied with the track, read by nothing

    // 100 steps, current step 0, translations, axes and fourth vectors zero.
    MotionTrack();
    // The same with the given number of steps (below 0 counts as 0).
    explicit MotionTrack(int32_t initialStepCount);
    ~MotionTrack();

    // Copies go through CopyTo, so no two tracks ever share step arrays.
    MotionTrack(const MotionTrack&) = delete;
    MotionTrack& operator=(const MotionTrack&) = delete;

    // All four arrays get exactly n entries (n below 0 counts as 0); the first
    // min(old, n) steps are kept, new ones have zero vectors and an undefined
    // angle. The current step is left as it is, even when it is now past the end.
    void ResizeSteps(int32_t n);

    // The destination gets the same step count, every step and the same current step.
    void CopyTo(MotionTrack& destination) const;
};
