// The meter hands its clamped level to the music's "Suspicion" parameter.
#include "shell/Game.h"
#include "shell/SoundManager.h"
#include "shell/Timer.h"
#include "shell/audio/EventSystem.h"
#include "triggers/Suspicion.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace irr;

TEST(SuspicionMusic, UpdateFeedsTheClampedLevelToTheMusic)
{
    IrrlichtDevice* device = testutil::createNullDevice();
    ASSERT_NE(nullptr, device);
    Timer timer{nullptr, 0.0167f, L"test"};
    game.m_device = device;
    game.m_frameTimer = &timer;
    {
        std::unique_ptr<SoundManager> sm(new SoundManager(false));
        game.m_soundManager = sm.get();
        ASSERT_NE(nullptr, sm->m_suspicionParameter);
        auto value = [&] {
            float v = -1.f;
            sm->m_suspicionParameter->getValue(&v);
            return v;
        };
        Suspicion s;
        s.increase(42.f);
        s.update();
        EXPECT_FLOAT_EQ(42.f, value());
        s.increase(500.f);
        s.update();
        EXPECT_FLOAT_EQ(100.f, value());
        s.increase(-300.f);
        s.update();
        EXPECT_FLOAT_EQ(0.f, value());
        game.m_soundManager = nullptr;
    }
    game.m_frameTimer = nullptr;
    game.m_device = nullptr;
    device->drop();
}
