#include "base/FrameTimer.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {
// A driven clock: every read advances it by one millisecond, so a busy wait
// ends; work is a jump forward. A read past the limit means the wait stalled.
uint32_t g_now = 0;
uint64_t g_reads = 0;
constexpr uint64_t kStallReads = 10000000;

uint32_t DrivenClock()
{
    if (++g_reads > kStallReads)
        return g_now += 0x40000000u;  // push any stalled wait out, the test then fails
    return g_now++;
}

class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override { SetClockSource(DrivenClock); }
    void TearDown() override { SetClockSource(nullptr); }

    // Starts the timer at the given clock and runs turns of workMs each;
    // returns how long the last Limit kept the clock (its own reads included).
    uint32_t RunTurns(FrameTimer& timer, int turns, uint32_t workMs)
    {
        uint32_t spent = 0;
        for (int i = 0; i < turns; ++i) {
            g_now += workMs;
            const uint32_t before = g_now;
            timer.Limit();
            spent = g_now - before;
        }
        return spent;
    }
};
}  // namespace

TEST_F(FrameTimerTest, WaitsOutThePeriodAndReportsTheWholeTurnAsInterval)
{
    g_now = 5000;
    g_reads = 0;
    FrameTimer timer;
    timer.framePeriodMs = 50;
    const uint32_t waited = RunTurns(timer, 3, 30);
    // About 20 ms of wait: the period less the 30 ms of work, within the
    // few milliseconds the timer's own clock reads take.
    EXPECT_GE(waited, 18u);
    EXPECT_LE(waited, 23u);
    EXPECT_GE(timer.frameIntervalMs, 49u);
    EXPECT_LE(timer.frameIntervalMs, 53u);
    EXPECT_LT(g_reads, kStallReads);
}

TEST_F(FrameTimerTest, NeverWaitsForLongTurnsOrPeriodsOfZeroAndBelow)
{
    struct Case {
        int32_t periodMs;
        uint32_t workMs;
    };
    const Case cases[] = {{50, 80}, {0, 0}, {0, 10}, {-200, 0}, {-200, 30}};
    for (const Case& c : cases) {
        g_now = 100;
        g_reads = 0;
        FrameTimer timer;
        timer.framePeriodMs = c.periodMs;
        const uint32_t spent = RunTurns(timer, 2, c.workMs);
        EXPECT_LE(spent, 3u) << "period " << c.periodMs << " work " << c.workMs;
        // Without a wait the interval is the work plus the timer's own reads.
        EXPECT_LE(timer.frameIntervalMs, c.workMs + 4) << "period " << c.periodMs;
        EXPECT_GE(timer.frameIntervalMs, c.workMs) << "period " << c.periodMs;
    }
}

TEST_F(FrameTimerTest, WaitAcrossClockWrapAroundNeitherStallsNorEndsEarly)
{
    g_now = 0xFFFFFFF0u;
    g_reads = 0;
    FrameTimer timer;
    timer.framePeriodMs = 50;
    const uint32_t waited = RunTurns(timer, 1, 5);
    EXPECT_LT(g_reads, kStallReads);
    EXPECT_GE(waited, 43u);
    EXPECT_LE(waited, 48u);
    EXPECT_LT(g_now, 0x100u);  // the clock did wrap during the wait
}

TEST_F(FrameTimerTest, TicksMeasureInUnsignedArithmetic)
{
    g_now = 0xFFFFFFFEu;
    FrameTimer timer;  // one read: starts at 0xFFFFFFFE
    g_now = 8;
    EXPECT_EQ(timer.TickFrame(), 8u);
    EXPECT_EQ(timer.frameIntervalMs, 10u);
    EXPECT_EQ(timer.frameStartMs, 8u);
    g_now = 20;
    timer.TickWork();
    EXPECT_EQ(timer.workTimeMs, 22);
}

TEST_F(FrameTimerTest, ScaleIsValueTimesWorkTimeOverReferenceSpeed)
{
    FrameTimer timer;
    EXPECT_EQ(timer.referenceSpeed, 200);
    EXPECT_EQ(timer.framePeriodMs, 100);
    struct Case {
        int32_t workMs;
        int32_t referenceSpeed;
        float value;
        float scaled;
    };
    const Case cases[] = {
        {50, 200, 3.0f, 0.75f},
        // the work time need not divide the reference speed, nor be below it
        {150, 200, 3.0f, 2.25f},
        {300, 200, 3.0f, 4.5f},
        {7, 3, 1.0f, 7.0f / 3.0f},
        {50, 200, -2.0f, -0.5f},
        // either of them 0: the value unchanged
        {0, 200, 3.0f, 3.0f},
        {50, 0, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        timer.workTimeMs = c.workMs;
        timer.referenceSpeed = c.referenceSpeed;
        EXPECT_FLOAT_EQ(timer.Scale(c.value), c.scaled) << "work " << c.workMs << " reference " << c.referenceSpeed;
    }
}
