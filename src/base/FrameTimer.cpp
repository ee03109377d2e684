/*
 * Paces a loop by measuring two spans with separate start marks. Limit closes both at the end of a
 * turn, spins out what is left of the period, then restarts the work mark alone, so the frame
 * interval includes the wait and the next turn's work does not.
 */
#include "base/FrameTimer.h"

#include "platform/Clock.h"

FrameTimer::FrameTimer()
{
    const uint32_t now = ClockMilliseconds();
    frameStartMs = frameNowMs = workStartMs = workNowMs = now;
}

uint32_t FrameTimer::TickFrame()
{
    const uint32_t clock = ClockMilliseconds();
    frameNowMs = clock;
    frameIntervalMs = clock - frameStartMs;
    frameStartMs = clock;
    return clock;
}

uint32_t FrameTimer::TickWork()
{
    const uint32_t clock = ClockMilliseconds();
    workNowMs = clock;
    workTimeMs = static_cast<int32_t>(clock - workStartMs);
    workStartMs = clock;
    return clock;
}

void FrameTimer::Limit()
{
    TickFrame();
    TickWork();
    // With a period of 100 and 30 ms of work, the spin lasts 70 ms.
    if (workTimeMs < framePeriodMs) {
        // Busy on purpose: a sleep would overshoot by the scheduler's slice.
        // The difference is taken unsigned so a clock wrap-around does not stall.
        const int32_t remainingMs =
            static_cast<int32_t>(static_cast<uint32_t>(framePeriodMs) - static_cast<uint32_t>(workTimeMs));
        const uint32_t t0 = ClockMilliseconds();
        while (static_cast<int32_t>(ClockMilliseconds() - t0) < remainingMs) {}
    }
    TickWork();
}

float FrameTimer::Scale(float value) const
{
    // A zero referenceSpeed would divide by zero below.
    if (workTimeMs == 0 || referenceSpeed == 0)
        return value;
    return static_cast<float>(1.0 / (static_cast<double>(referenceSpeed) / workTimeMs) * value);
}
