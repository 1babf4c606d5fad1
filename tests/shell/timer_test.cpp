#include "shell/Timer.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

namespace {

std::uint64_t g_fakeNow = 0;
std::uint64_t fakeClock() { return g_fakeNow; }

class TimerTest : public ::testing::Test {
protected:
    irr::IrrlichtDevice* device = nullptr;
    void SetUp() override
    {
        device = testutil::createNullDevice();
        g_fakeNow = 5000000000ull; // a machine up for a long time
        Timer::setClock(&fakeClock);
        Timer::now(); // the program starts here
    }
    void TearDown() override
    {
        Timer::setClock(nullptr);
        device->drop();
    }
    void advanceMs(double ms) { g_fakeNow += std::uint64_t(ms * 1000.0 + 0.5); }
};

TEST_F(TimerTest, GateMovesTheMarkOnlyWhenTheMinimumStepIsReached)
{
    Timer t(device, 0.0167f, L"Game");
    struct Step { double atMs; float delta; bool markMoves; };
    // Times are after the previous step's mark.
    const Step steps[] = {{10, 0.010f, false}, {17, 0.017f, true}, {6, 0.006f, false},
                          {12, 0.012f, false}, {18, 0.018f, true}, {16.6, 0.0166f, false}};
    std::uint64_t markAt = g_fakeNow;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.atMs);
        g_fakeNow = markAt + std::uint64_t(s.atMs * 1000.0 + 0.5);
        t.update();
        EXPECT_NEAR(t.m_deltaTime, s.delta, 1e-6);
        EXPECT_EQ(t.m_mark == g_fakeNow, s.markMoves);
        if (s.markMoves)
            markAt = g_fakeNow;
    }
}

TEST_F(TimerTest, TotalCountsFromProgramStartAndOnlyStepsThatRan)
{
    advanceMs(2000);
    Timer t(device, 0.0167f, L"Game");
    EXPECT_NEAR(t.m_totalTime, 2.0, 1e-9); // from the program's start, not the clock's origin
    // Ten passes 6 ms apart: only the passes that reach the minimum step count.
    for (int i = 0; i < 10; ++i) {
        advanceMs(6);
        t.update();
    }
    // Steps ran at 18, 36 and 54 ms; the six ms since the last do not count yet.
    EXPECT_NEAR(t.m_totalTime, 2.054, 1e-9);
    // A week of uptime later, small steps still add up.
    g_fakeNow += 7ull * 24 * 3600 * 1000000ull;
    t.update();
    double before = t.m_totalTime;
    advanceMs(17);
    t.update();
    EXPECT_NEAR(t.m_totalTime - before, 0.017, 1e-9);
}

TEST_F(TimerTest, WithoutADeviceUpdateDoesNothingButResetCounts)
{
    Timer t(nullptr, 0.0167f, nullptr);
    EXPECT_EQ(t.m_samples, 0u);
    EXPECT_EQ(t.m_name, irr::core::stringw(L""));
    advanceMs(50);
    t.update();
    EXPECT_EQ(t.m_deltaTime, 0.f);
    t.reset();
    EXPECT_EQ(t.m_samples, 1u);
}

TEST_F(TimerTest, SamplesAndSumRestartAfterAThousandResets)
{
    Timer t(device, 0.f, L"Step");
    for (int i = 1; i < 1000; ++i) {
        advanceMs(1);
        t.reset();
    }
    EXPECT_EQ(t.m_samples, 1000u);
    advanceMs(1);
    t.reset(); // 1001st: starts the count again
    EXPECT_EQ(t.m_samples, 1u);
    EXPECT_EQ(t.m_sum, 0.f);
}

TEST(TimerClock, RealClockIsMonotonicInMicroseconds)
{
    std::uint64_t a = Timer::now(), b = Timer::now();
    EXPECT_GE(b, a);
}

}
