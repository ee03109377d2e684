#pragma once
// Frame pacing on the millisecond clock. Motion is per frame, so the frame
// period is what sets the speed of everything that moves.

#include <cstdint>

class FrameTimer {
public:
    // Reads the clock into every start and now field.
    FrameTimer();

    // frame interval = clock - frame start (wrapping); frame start = clock.
    uint32_t TickFrame();
    // work time = clock - work start (wrapping, read as signed); work start = clock.
    uint32_t TickWork();
    // End of a loop turn: measures the turn, then spins on the clock until the
    // frame period has passed since the previous Limit. A period of 0 or below
    // never waits; neither does a turn that worked longer than the period.
    void Limit();
    // value * work time / reference speed; the value unchanged when either is 0.
    float Scale(float value) const;

    uint32_t frameStartMs;
    uint32_t frameNowMs;
    uint32_t frameIntervalMs = 0;  // out: the whole previous turn, wait included
    uint32_t workStartMs;
    uint32_t workNowMs;
    int32_t workTimeMs = 0;
    int32_t referenceSpeed = 200;  // in: settings
    int32_t framePeriodMs = 100;   // in: settings, 1000 / frames per second
};
