// The music's parameters fed by the triggers' side: the meter hands its clamped
// level to "Suspicion", a "Change Music Param" event sets "level area".
#include "shell/Game.h"
#include "shell/SoundManager.h"
#include "shell/Timer.h"
#include "shell/audio/EventSystem.h"
#include "triggers/Suspicion.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace irr;

namespace {

// Each test uses a null device, a frame timer and a SoundManager(false), all hung on the global
// game. TearDown unhooks them in reverse order before dropping the device.
class MusicParameters : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = testutil::createNullDevice();
        ASSERT_NE(nullptr, device);
        game.m_device = device;
        game.m_frameTimer = &timer;
        sm.reset(new SoundManager(false));
        game.m_soundManager = sm.get();
    }
    void TearDown() override
    {
        game.m_soundManager = nullptr;
        sm.reset();
        game.m_frameTimer = nullptr;
        game.m_device = nullptr;
        device->drop();
    }
    // Starts at -1, so a parameter that writes nothing shows up as -1.
    static float value(tideaudio::EventParameter* parameter)
    {
        float v = -1.f;
        parameter->getValue(&v);
        return v;
    }

    IrrlichtDevice* device = nullptr;
    Timer timer{nullptr, 0.0167f, L"test"};
    std::unique_ptr<SoundManager> sm;
};

// update clamps the level to 0..100 before handing it over: 42 stays 42, 42 + 500 gives 100, and
// 100 - 300 = -200 gives 0.
TEST_F(MusicParameters, MeterFeedsTheClampedLevelToTheMusic)
{
    ASSERT_NE(nullptr, sm->m_suspicionParameter);
    Suspicion s;
    s.increase(42.f);
    s.update();
    EXPECT_FLOAT_EQ(42.f, value(sm->m_suspicionParameter));
    s.increase(500.f);
    s.update();
    EXPECT_FLOAT_EQ(100.f, value(sm->m_suspicionParameter));
    s.increase(-300.f);
    s.update();
    EXPECT_FLOAT_EQ(0.f, value(sm->m_suspicionParameter));
}

// Deserializing "Change Music Param" with LevelAreaID 3 yields a change-music event, and act()
// writes 3 to the "level area" parameter.
TEST_F(MusicParameters, MusicEventSetsTheLevelArea)
{
    ASSERT_NE(nullptr, sm->m_levelAreaParameter);
    TriggerObject* t = new TriggerObject(nullptr, device->getSceneManager(), 1);
    io::IAttributes* a = device->getFileSystem()->createEmptyAttributes();
    a->addString("OnTriggerEvent", "Change Music Param");
    a->addFloat("LevelAreaID", 3.f);
    t->deserializeAttributes(a);
    a->drop();
    ASSERT_EQ(TRIGGER_END_CHANGE_MUSIC, t->m_eventInfo->m_kind);
    t->m_eventInfo->act();
    EXPECT_FLOAT_EQ(3.f, value(sm->m_levelAreaParameter));
    t->drop();
}

} // namespace
