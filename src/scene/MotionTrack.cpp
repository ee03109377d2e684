/*
 * Keeps four parallel arrays at one shared length, stepCount, with null pointers standing for
 * length 0. Resizing replaces all four before stepCount changes, because each replacement still
 * needs the old length. Copying first matches the destination's length, so the element copies fit.
 */
#include "scene/MotionTrack.h"

#include <algorithm>

MotionTrack::MotionTrack() : MotionTrack(kInitialStepCount) {}

// stepCount is declared before the arrays, so it is already clamped when their initialisers read
// it.
MotionTrack::MotionTrack(int32_t initialStepCount)
    : stepCount(std::max(initialStepCount, 0)),
      currentStep(0),
      translations(stepCount > 0 ? new Vector3[stepCount] : nullptr),
      axes(stepCount > 0 ? new Vector3[stepCount] : nullptr),
      angles(stepCount > 0 ? new float[stepCount] : nullptr),
      fourthVectors(stepCount > 0 ? new Vector3[stepCount] : nullptr)
{
}

MotionTrack::~MotionTrack()
{
    delete[] translations;
    delete[] axes;
    delete[] angles;
    delete[] fourthVectors;
}

namespace {

template <typename T>
void ResizeArray(T*& array, int32_t oldCount, int32_t newCount)
{
    T* resized = newCount > 0 ? new T[newCount] : nullptr;
    // Going from 100 to 30 entries copies 30; going to 0 copies none, so the null target is not
    // written.
    std::copy(array, array + std::min(oldCount, newCount), resized);
    delete[] array;
    array = resized;
}

}  // namespace

void MotionTrack::ResizeSteps(int32_t n)
{
    n = std::max(n, 0);
    ResizeArray(translations, stepCount, n);
    ResizeArray(axes, stepCount, n);
    ResizeArray(angles, stepCount, n);
    ResizeArray(fourthVectors, stepCount, n);
    stepCount = n;
}

void MotionTrack::CopyTo(MotionTrack& destination) const
{
    // std::copy does not allow a destination that starts inside its source range, as a self-copy
    // would.
    if (&destination == this)
        return;
    if (destination.stepCount != stepCount)
        destination.ResizeSteps(stepCount);
    std::copy(translations, translations + stepCount, destination.translations);
    std::copy(axes, axes + stepCount, destination.axes);
    std::copy(angles, angles + stepCount, destination.angles);
    std::copy(fourthVectors, fourthVectors + stepCount, destination.fourthVectors);
    destination.currentStep = currentStep;
}
